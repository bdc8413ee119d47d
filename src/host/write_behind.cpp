#include "host/write_behind.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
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

bool WriteBehind::room(size_t capacity, bool exactly) {
  if (block_ != nullptr && (exactly ? capacity_ == capacity : capacity_ >= capacity)) return true;
  block_.reset();
  capacity_ = 0;
  block_.reset(new (std::nothrow) char[capacity]);
  if (block_ == nullptr) return false;
  capacity_ = capacity;
  return true;
}

void WriteBehind::start(std::unique_lock<std::mutex>&, int fd, size_t size, int* error) {
  fd_ = fd;
  size_ = size;
  error_ = error;
  busy_ = true;
  changed_.notify_all();
}

bool WriteBehind::hand_on(int fd, std::string_view block, int* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (!room(block.size(), false)) return false;
  std::memcpy(block_.get(), block.data(), block.size());
  start(lock, fd, block.size(), error);
  return true;
}

bool WriteBehind::hand_on(int fd, std::unique_ptr<char[]>& buffer, size_t size, size_t capacity,
                          int* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (!room(capacity, true)) return false;
  block_.swap(buffer);
  start(lock, fd, size, error);
  return true;
}

void WriteBehind::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void WriteBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_; });
    // The block is the writer's until it is done: nobody touches the copy meanwhile.
    lock.unlock();
    int code = write_all(fd_, block_.get(), size_);
    lock.lock();
    if (code != 0 && *error_ == 0) *error_ = code;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace synthor
