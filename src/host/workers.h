#pragma once
// Workers: copies of this process that each make a part of one run, side by side on the cores
// of the machine. A worker starts as a copy of the process at the point where it is started,
// with everything the process had loaded, and goes on from there on its own. It writes
// nothing to the console, gets an interrupt only when the process that started it passes one
// on, and ends when that process ends. It reports through a channel of its own (bytes handed
// over in order) and a shared count that the starting process reads while it works.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace synthor {

class Workers {
 public:
  virtual ~Workers() = default;

  enum class Started {
    kHere,      // in the process that started it: the worker runs
    kInWorker,  // in the new worker, which goes on from here
    kFailed,    // no worker could be made (see failure_code)
  };
  // Starts worker number `index` (from 0, each once, in order).
  virtual Started start(size_t index) = 0;
  // The system's error number of the start that failed.
  virtual int failure_code() const = 0;

  // --- In a worker ---
  // Its number.
  virtual size_t index() const = 0;
  // Sets the count that the starting process reads (the worker's own progress).
  virtual void set_count(uint64_t count) = 0;
  // Hands bytes to the starting process; false when they could not be handed over.
  virtual bool report(std::string_view bytes) = 0;
  // Ends the worker's process with the exit code; never returns.
  [[noreturn]] virtual void end(int code) = 0;

  // --- In the process that started them ---
  virtual uint64_t count(size_t index) const = 0;
  // Waits until a worker hands something over or ends, or `seconds` pass, or an interrupt
  // comes; false once every worker started has ended.
  virtual bool wait(double seconds) = 0;
  virtual bool ended(size_t index) const = 0;
  // What the worker handed over, all of it once it has ended.
  virtual const std::string& reported(size_t index) const = 0;
  // How an ended worker ended: its exit code, or the signal that ended it (0 for none).
  virtual int exit_code(size_t index) const = 0;
  virtual int end_signal(size_t index) const = 0;
  // Passes an interrupt on to every worker that has not ended.
  virtual void interrupt(int signal) = 0;
};

// Workers as child processes of this one (fork); nothing when the shared count cannot be
// made. Both hosts give these: a worker of the test host is a copy of the test process.
std::unique_ptr<Workers> make_process_workers(size_t count);

}  // namespace synthor
