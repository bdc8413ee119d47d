#pragma once
// The context of one run: it owns the state of every subsystem, and every routine reaches
// that state through it. Nothing else holds mutable state.
#include "datatypes/datatype_state.h"
#include "generate/generate_state.h"
#include "host/host.h"
#include "language/macro_state.h"
#include "language/settings_state.h"
#include "lists/list_state.h"
#include "paths/path_state.h"
#include "core/status_state.h"
#include "core/error_state.h"
#include "core/file_state.h"
#include "core/run_state.h"
#include "schema/schema_state.h"

namespace synthor {

struct Synthor {
  explicit Synthor(Host& host);
  Synthor(const Synthor&) = delete;
  Synthor& operator=(const Synthor&) = delete;

  Host& host;
  RunState run;
  ErrorState errors;
  FileState files;
  MacroState macros;
  RunSettings settings;
  PathState paths;
  StatusState status;
  ListState lists;
  DataTypeState datatypes;
  SchemaState schema;
  GenerateState generate;

  bool test_mode() const { return run.active_mode == kModeTest; }
  // The stream of the status channel.
  Stream& status_stream();
};

}  // namespace synthor
