#include "core/context.h"

namespace synthor {

Synthor::Synthor(Host& host) : host(host) {
  files.console_output.stream = &host.standard_output();
  files.console_output.status = FileStatus::kOpen;
  files.console_output.mode = "w";
  files.console_error.stream = &host.standard_error();
  files.console_error.status = FileStatus::kOpen;
  files.console_error.mode = "w";
}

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
