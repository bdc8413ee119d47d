#include "host/write_behind.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace synthor {
namespace {

// Writes all of a block, going on after a partial write or an interrupted call.
int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// The writer of the process, and which process made it. The writer is never destroyed: a
// process made by fork() has no thread behind the copy it inherits, and leaves it alone; at
// the end of the process the thread waits idle.
WriteBehind* writer = nullptr;
pid_t owner = 0;
bool refused = false;

}  // namespace

void WriteBehind::wait_for_process() {
  if (writer != nullptr && owner == ::getpid()) writer->wait();
}

WriteBehind* WriteBehind::of_process() {
  pid_t pid = ::getpid();
  if (writer != nullptr && owner == pid) return writer;
  if (refused && owner == pid) return nullptr;
  owner = pid;
  writer = nullptr;
  refused = false;
  try {
    auto made = std::unique_ptr<WriteBehind>(new WriteBehind);
    made->thread_ = std::thread([w = made.get()] { w->run(); });
    writer = made.release();
  } catch (const std::bad_alloc&) {
    refused = true;
  } catch (const std::system_error&) {
    refused = true;
  }
  return writer;
}

bool WriteBehind::hand_on(int fd, std::unique_ptr<char[]>& buffer, size_t size, size_t capacity,
                          int* error) {
  std::lock_guard<std::mutex> lock(callers_);
  wait_until_idle();
  // The buffer given back must hold what the caller's held: the first one is made now.
  if (block_ == nullptr || capacity_ != capacity) {
    block_.reset();
    capacity_ = 0;
    block_.reset(new (std::nothrow) char[capacity]);
    if (block_ == nullptr) return false;
    capacity_ = capacity;
  }
  block_.swap(buffer);
  fd_ = fd;
  size_ = size;
  error_ = error;
  busy_.store(1, std::memory_order_release);
  busy_.notify_all();
  return true;
}

void WriteBehind::wait() {
  std::lock_guard<std::mutex> lock(callers_);
  wait_until_idle();
}

void WriteBehind::wait_until_idle() {
  while (busy_.load(std::memory_order_acquire) != 0) busy_.wait(1, std::memory_order_acquire);
}

void WriteBehind::run() {
  for (;;) {
    while (busy_.load(std::memory_order_acquire) == 0) busy_.wait(0, std::memory_order_acquire);
    // The block is the writer's until it is done: nobody touches it meanwhile.
    int code = write_all(fd_, block_.get(), size_);
    if (code != 0 && *error_ == 0) *error_ = code;
    busy_.store(0, std::memory_order_release);
    busy_.notify_all();
  }
}

}  // namespace synthor
