// Workers as child processes: fork, a pipe from each child, and counts in memory that the
// children share with their parent.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/workers.h"
#include "host/write_behind.h"

namespace synthor {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM};

// SIGINT and SIGTERM held back while a child is made, so that none reaches it before it
// stands apart from the terminal's process group.
class HeldInterrupts {
 public:
  HeldInterrupts() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kInterrupts) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldInterrupts() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

 private:
  sigset_t before_;
};

// In a new child, before the interrupts are let through again: its own process group, so that
// Ctrl-C at the terminal reaches only the parent, which passes it on once; an interrupt the
// terminal sent while the child was still in the parent's group is dropped (the parent has
// it too); and SIGTERM when the parent goes.
void stand_apart(pid_t parent) {
  ::setpgid(0, 0);
  for (int signal : kInterrupts) {
    struct sigaction kept {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(signal, &ignore, &kept);  // drops one that is pending
    ::sigaction(signal, &kept, nullptr);
  }
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::raise(SIGTERM);
  // Nothing of the child reaches the console: it reports through its pipe.
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    if (null > 2) ::close(null);
  }
}

// A worker's count of records in the memory the processes share, on a cache line of its own:
// workers that wrote counts side by side would take the line from each other at every count.
struct alignas(64) SharedCount {
  std::atomic<uint64_t> records{0};
};

class ProcessWorkers final : public Workers {
 public:
  ProcessWorkers(SharedCount* counts, size_t count) : counts_(counts), slots_(count) {}

  ~ProcessWorkers() override {
    if (in_worker_) return;
    // Children still running when their parent lets them go are stopped and waited for.
    for (Slot& slot : slots_) {
      if (slot.pid > 0 && !slot.ended) ::kill(slot.pid, SIGTERM);
    }
    for (Slot& slot : slots_) {
      if (slot.pid > 0 && !slot.ended) reap(slot);
      if (slot.fd >= 0) ::close(slot.fd);
    }
    ::munmap(counts_, sizeof(SharedCount) * slots_.size());
  }

  Started start(size_t index) override {
    int fds[2];
    if (index >= slots_.size() || ::pipe2(fds, O_CLOEXEC) != 0) {
      failure_ = index >= slots_.size() ? EINVAL : errno;
      return Started::kFailed;
    }
    pid_t parent = ::getpid();
    std::fflush(nullptr);  // nothing the stdio streams hold is written twice
    pid_t pid;
    {
      HeldInterrupts held;
      pid = ::fork();
      if (pid == 0) {
        stand_apart(parent);
      } else if (pid > 0) {
        ::setpgid(pid, pid);
      }
    }
    if (pid < 0) {
      failure_ = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      return Started::kFailed;
    }
    if (pid == 0) {
      in_worker_ = true;
      index_ = index;
      ::close(fds[0]);
      for (Slot& slot : slots_) {
        if (slot.fd >= 0) ::close(slot.fd);
        slot.fd = -1;
      }
      fd_ = fds[1];
      return Started::kInWorker;
    }
    ::close(fds[1]);
    slots_[index].pid = pid;
    slots_[index].fd = fds[0];
    return Started::kHere;
  }

  int failure_code() const override { return failure_; }
  size_t index() const override { return index_; }

  void set_count(uint64_t count) override {
    counts_[index_].records.store(count, std::memory_order_relaxed);
  }

  bool report(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }

  [[noreturn]] void end(int code) override {
    WriteBehind::wait_for_process();  // a block handed on is written, as a run's would be
    if (fd_ >= 0) ::close(fd_);
    ::_exit(code);
  }

  uint64_t count(size_t index) const override {
    return counts_[index].records.load(std::memory_order_relaxed);
  }

  bool wait(double seconds) override {
    std::vector<pollfd> polled;
    std::vector<Slot*> owners;
    for (Slot& slot : slots_) {
      if (slot.fd < 0) continue;
      polled.push_back(pollfd{slot.fd, POLLIN, 0});
      owners.push_back(&slot);
    }
    if (polled.empty()) return running();
    int ready = ::poll(polled.data(), polled.size(), static_cast<int>(seconds * 1000));
    if (ready <= 0) return true;  // the time passed, or an interrupt came
    char buffer[1 << 16];
    for (size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].revents == 0) continue;
      Slot& slot = *owners[i];
      ssize_t got = ::read(slot.fd, buffer, sizeof buffer);
      if (got > 0) {
        slot.bytes.append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The pipe is closed: the child has ended or is ending.
        ::close(slot.fd);
        slot.fd = -1;
        reap(slot);
      }
    }
    return running();
  }

  bool ended(size_t index) const override { return slots_[index].ended; }
  const std::string& reported(size_t index) const override { return slots_[index].bytes; }
  int exit_code(size_t index) const override { return slots_[index].exit_code; }
  int end_signal(size_t index) const override { return slots_[index].signal; }

  void interrupt(int signal) override {
    for (Slot& slot : slots_) {
      if (slot.pid > 0 && !slot.ended) ::kill(slot.pid, signal);
    }
  }

 private:
  struct Slot {
    pid_t pid = 0;
    int fd = -1;
    std::string bytes;
    bool ended = false;
    int exit_code = 0;
    int signal = 0;
  };

  bool running() const {
    for (const Slot& slot : slots_) {
      if (slot.pid > 0 && !slot.ended) return true;
    }
    return false;
  }

  static void reap(Slot& slot) {
    int status = 0;
    pid_t done;
    do {
      done = ::waitpid(slot.pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    slot.ended = true;
    if (done != slot.pid) {
      slot.signal = SIGKILL;  // lost: it counts as killed
    } else if (WIFEXITED(status)) {
      slot.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      slot.signal = WTERMSIG(status);
    }
  }

  SharedCount* counts_;
  std::vector<Slot> slots_;
  int failure_ = 0;
  bool in_worker_ = false;
  size_t index_ = 0;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<Workers> make_process_workers(size_t count) {
  size_t bytes = sizeof(SharedCount) * (count == 0 ? 1 : count);
  void* shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return nullptr;
  auto* counts = static_cast<SharedCount*>(shared);
  for (size_t i = 0; i < count; ++i) new (&counts[i]) SharedCount;
  return std::make_unique<ProcessWorkers>(counts, count == 0 ? 1 : count);
}

}  // namespace synthor
