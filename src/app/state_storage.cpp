// Where the state of every subsystem lives. The context refers to each; this is the one place
// that knows them all, so it sits at the top of the program.
#include "core/context.h"
#include "core/error_state.h"
#include "core/file_state.h"
#include "core/progress.h"
#include "core/run_state.h"
#include "core/status_state.h"
#include "datatypes/datatype_state.h"
#include "generate/generate_state.h"
#include "language/macro_state.h"
#include "language/settings_state.h"
#include "lists/list_state.h"
#include "paths/path_state.h"
#include "schema/schema_state.h"

namespace synthor {

struct Synthor::States {
  // The console streams go last: what the other states hold may still write to them.
  std::unique_ptr<ConsoleGate> output;
  std::unique_ptr<ConsoleGate> error;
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
};

Synthor::Synthor(Host& host)
    : states_(std::make_unique<States>()),
      host(host),
      run(states_->run),
      errors(states_->errors),
      files(states_->files),
      macros(states_->macros),
      settings(states_->settings),
      paths(states_->paths),
      status(states_->status),
      lists(states_->lists),
      datatypes(states_->datatypes),
      schema(states_->schema),
      generate(states_->generate) {
  states_->output = std::make_unique<ConsoleGate>(*this, host.standard_output());
  states_->error = std::make_unique<ConsoleGate>(*this, host.standard_error());
  console_output_ = states_->output.get();
  console_error_ = states_->error.get();
  files.console_output.stream = console_output_;
  files.console_output.status = FileStatus::kOpen;
  files.console_output.mode = "w";
  files.console_error.stream = console_error_;
  files.console_error.status = FileStatus::kOpen;
  files.console_error.mode = "w";
}

Synthor::~Synthor() = default;

}  // namespace synthor
