#pragma once
// Whole blocks of output written by a thread of their own, one block at a time for the whole
// process, so that copying them into the system's page cache overlaps the making of the next
// records. A stream hands a block on and goes on; a stream that must know how its blocks went
// waits first. The writer takes the caller's buffer and gives back the one it wrote before
// (or copies the block), so the process holds one buffer more than its streams.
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
  // Waits until the writer of this process, if it has one, has no block in flight: for a
  // process that ends without closing its files.
  static void wait_for_process();

  // Waits for the block in flight, then has `block` written to `fd` at the descriptor's
  // position; a write that fails puts its error number in `*error`, which must stay valid
  // until the block is done (wait()). False, with nothing written, where the copy cannot be
  // made: the caller writes the block itself.
  bool hand_on(int fd, std::string_view block, int* error);
  // The same for the first `size` bytes of `buffer`, of `capacity` bytes, which the writer
  // keeps: `buffer` is then a free one of the same capacity. False, with nothing written and
  // the buffer as it was, where no such buffer can be had.
  bool hand_on(int fd, std::unique_ptr<char[]>& buffer, size_t size, size_t capacity,
               int* error);
  // Waits until no block is in flight.
  void wait();

  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

 private:
  WriteBehind() = default;
  void run();
  // Has the block in block_ written (with the lock held).
  void start(std::unique_lock<std::mutex>& lock, int fd, size_t size, int* error);
  // Makes block_ a buffer of at least (or, `exactly`, of) `capacity` bytes; false when none
  // can be had.
  bool room(size_t capacity, bool exactly);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<char[]> block_;  // the block in flight, or the one written last
  size_t capacity_ = 0;
  bool busy_ = false;  // a block is in flight
  int fd_ = -1;
  size_t size_ = 0;
  int* error_ = nullptr;
  std::thread thread_;
};

}  // namespace synthor
