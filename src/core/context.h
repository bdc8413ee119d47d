#pragma once
// The context of one run: it owns the state of every subsystem, and every routine reaches
// that state through it. Nothing else holds mutable state.
//
// The context names each state without defining it, so that a file includes the state
// headers of just what it touches. The states are made together by the top of the program
// (app/state_storage.cpp), the one place that knows every subsystem.
#include <memory>

#include "host/host.h"

namespace synthor {

struct RunState;
struct ErrorState;
struct FileState;
struct StatusState;
struct MacroState;
struct RunSettings;
struct PathState;
struct ListState;
struct DataTypeState;
struct SchemaState;
struct GenerateState;

struct Synthor {
  explicit Synthor(Host& host);
  ~Synthor();
  Synthor(const Synthor&) = delete;
  Synthor& operator=(const Synthor&) = delete;

 private:
  struct States;
  std::unique_ptr<States> states_;

 public:
  Host& host;
  RunState& run;
  ErrorState& errors;
  FileState& files;
  MacroState& macros;
  RunSettings& settings;
  PathState& paths;
  StatusState& status;
  ListState& lists;
  DataTypeState& datatypes;
  SchemaState& schema;
  GenerateState& generate;

  bool test_mode() const;
  // The stream of the status channel.
  Stream& status_stream();
  // The console streams as the run writes to them: the progress lines kept for the console
  // are written before anything else is (see progress.h).
  Stream& console_output() { return *console_output_; }
  Stream& console_error() { return *console_error_; }

 private:
  Stream* console_output_ = nullptr;
  Stream* console_error_ = nullptr;
};

}  // namespace synthor
