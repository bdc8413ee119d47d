#include "core/context.h"

#include "core/file_state.h"
#include "core/run_state.h"

namespace synthor {

bool Synthor::test_mode() const { return run.active_mode == kModeTest; }

Stream& Synthor::status_stream() {
  // Traces after the status file has been closed at the end of a run go nowhere.
  struct NullStream : Stream {
    void write(std::string_view) override {}
    bool read_line(std::string&, size_t) override { return false; }
    int64_t tell() override { return 0; }
    bool seek(int64_t) override { return false; }
    bool close() override { return true; }
  };
  static NullStream nowhere;
  Stream* stream = files.status_channel->stream;
  return stream != nullptr ? *stream : nowhere;
}

}  // namespace synthor
