#pragma once
// Whole blocks of output written by a thread of their own, one block at a time for the whole
// process, so that copying them into the system's page cache overlaps the making of the next
// records. A stream hands a block on and goes on; a stream that must know how its blocks went
// waits first. The writer takes the caller's buffer and gives back the one it wrote before,
// so the process holds one buffer more than its streams.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace synthor {

class WriteBehind {
 public:
  // The writer of this process, started at the first call; nullptr where no thread can be
  // started (the caller then writes itself). A process made by fork() gets its own.
  static WriteBehind* of_process();
  // Waits until the writer of this process, if it has one, has no block in flight: for a
  // process that ends without closing its files.
  static void wait_for_process();

  // Waits for the block in flight, then has the first `size` bytes of `buffer` (of `capacity`
  // bytes) written to `fd` at the descriptor's position. The writer keeps the buffer, and
  // `buffer` is then a free one of the same capacity. A write that fails puts its error
  // number in `*error`, which must stay valid until the block is done (wait()). False, with
  // nothing written and the buffer as it was, where no free buffer can be had: the caller
  // writes the block itself.
  bool hand_on(int fd, std::unique_ptr<char[]>& buffer, size_t size, size_t capacity,
               int* error);
  // Waits until no block is in flight.
  void wait();

  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

 private:
  WriteBehind() = default;
  void run();
  void wait_until_idle();

  // Whose the block and the fields below are: the callers' while busy_ is 0, the writer's
  // while it is 1. Each side waits on busy_ itself and is woken by a call only while it
  // sleeps there, so a block handed on costs at most one wake-up of the writer.
  std::atomic<uint32_t> busy_{0};
  std::mutex callers_;  // one caller at a time
  std::unique_ptr<char[]> block_;  // the block in flight, or the one written last
  size_t capacity_ = 0;            // block_'s
  int fd_ = -1;
  size_t size_ = 0;
  int* error_ = nullptr;
  std::thread thread_;
};

}  // namespace synthor
