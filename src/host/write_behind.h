#pragma once
// Whole blocks of output written by a thread of their own, one block at a time for the whole
// process, so that copying them into the system's page cache overlaps the making of the next
// records. A stream hands a block on and goes on; a stream that must know how its blocks went
// waits first. The block is copied, so the caller's buffer is free at once; the process keeps
// one copy, of the largest block handed on.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include <sys/types.h>

namespace synthor {

class WriteBehind {
 public:
  // The writer of this process, started at the first call; nullptr where no thread or copy
  // can be had (the caller then writes itself). A process made by fork() gets its own.
  static WriteBehind* of_process();

  // Waits for the block in flight, then has `block` written to `fd` at the descriptor's
  // position; a write that fails puts its error number in `*error`, which must stay valid
  // until the block is done (wait()). False, with nothing written, where the copy cannot be
  // made: the caller writes the block itself.
  bool hand_on(int fd, std::string_view block, int* error);
  // Waits until no block is in flight.
  void wait();

  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

 private:
  WriteBehind() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<char[]> copy_;
  size_t capacity_ = 0;
  bool busy_ = false;  // a block is in flight
  int fd_ = -1;
  size_t size_ = 0;
  int* error_ = nullptr;
  std::thread thread_;
};

}  // namespace synthor
