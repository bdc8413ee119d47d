#include "app/driver.h"

#include "app/command_line.h"
#include "app/dispatch.h"
#include "app/listings.h"
#include "app/test_mode.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/file_use_report.h"
#include "core/format.h"
#include "core/print.h"
#include "core/program_title.h"
#include "core/records.h"
#include "core/run_ended.h"
#include "core/run_state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"
#include "core/tracked_files.h"
#include "datatypes/registry.h"
#include "generate/generate_state.h"
#include "generate/generator.h"
#include "generate/output_types.h"
#include "generate/run_statistics.h"
#include "generate/shard_workers.h"
#include "generate/shards.h"
#include "language/input_files.h"
#include "language/macros.h"
#include "language/settings_state.h"
#include "lists/counters.h"
#include "paths/data_path.h"
#include "paths/file_opening.h"
#include "schema/execution_order.h"
#include "schema/validation.h"

namespace synthor {
namespace {

constexpr int32_t kMaxIncludeDepth = 50;
constexpr size_t kMaxKeyWord = 50;
constexpr const char* kNoErrors = "No errors detected\n";
constexpr const char* kRecordsCreated = "Records Created";

}  // namespace

void start_up(Synthor& s) {
  Host& host = s.host;
  s.run.start_time = host.calendar_seconds();
  s.run.start_steady = host.steady_seconds();
  s.settings.random_state = static_cast<uint32_t>(s.run.start_time);
  s.settings.required_free.fill(kDefaultDriveFree);
  LocalTime now = host.local_time(s.run.start_time);
  s.run.clock = StartupClock{now.second, now.minute, now.hour,    now.day,
                             now.month,  now.year,   now.year_day};
  build_status_types(s);

  std::string program = host.program_path();
  size_t slash = program.rfind('\\');
  set_macro(s, "LINENUMBER", "0");
  set_macro(s, "VERSION", kVersion);
  set_macro(s, "PROGRAMNAME", slash == std::string::npos ? program : program.substr(slash + 1));
  set_macro(s, "PROGRAMPATH", slash == std::string::npos ? "" : program.substr(0, slash));
  set_macro(s, "BASEPATH", host.working_directory());
  set_default_data_path(s);
}

namespace {

// Carries out the command in the command buffer, unless it is empty or a comment.
void carry_out(Synthor& s, FILE_DEF& file) {
  std::string& command = s.run.command;
  normalise_text(s, command, kNormaliseCutComment);
  if (!command.empty() && command.compare(0, 2, "@*") != 0) {
    expand_macros(s, command);
    // The handler gets a copy: an @INCLUDE FILE reads the included file's commands into the
    // command buffer while its own text is still being used.
    std::string text = command;
    parse_tree(s, &file, text);
  }
  s.run.command.clear();
}

// Does what the chosen mode asks: the records and the statistics, or the File Use Report
// alone, or test mode; then the closing lines.
void run_chosen_mode(Synthor& s) {
  Stream& out = s.console_output();
  bool status_file = s.files.status_channel != &s.files.console_output;
  switch (s.run.chosen_mode) {
    case kModeRun: {
      // Every RUN, like every TEST below, begins with the counters at their initial values.
      reset_counters(s);
      if (s.generate.shard.all) {
        make_shards(s);
      } else {
        generate_records(s);
      }
      print_field_data_statistics(s);
      print_statistics(s, *s.files.status_channel);
      count_status_lines(s, file_use_report(s, s.status_stream()));
      std::string count = comma_number(s.generate.records_created);
      status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
      status_print(s, 1, "%s %s\n", count.c_str(), kRecordsCreated);
      if (status_file) print(out, "%s %-67s\n", count.c_str(), kRecordsCreated);
      break;
    }
    case kModeSyntax:
      count_status_lines(s, file_use_report(s, s.status_stream()));
      break;
    case kModeTest:
      reset_counters(s);
      run_test_mode(s);
      break;
  }

  end_if_console_failed(s);
  Stream& messages = *s.files.message_channel->stream;
  messages.write(kNoErrors);
  if (s.files.message_channel != &s.files.console_error) s.console_error().write(kNoErrors);

  std::string elapsed = elapsed_time_text(s.host.steady_seconds() - s.run.start_steady);
  status_print(s, 1, "Elapsed time: %s\n", elapsed.c_str());
  if (status_file) {
    print(out, "Status Lines: %10s\n", comma_number(s.files.status_channel->line_count).c_str());
    print(out, "Elapsed time: %10s\n", elapsed.c_str());
  }
}

void program_run(Synthor& s, const std::vector<std::string>& args) {
  start_up(s);
  if (args.size() == 2) answer_option(s, args[1]);
  program_title(s, s.console_error());
  if (args.size() != 2) {
    add_error_message(s, "No PARAMETER file given");
    add_error_message(s, "Syntax: SYNTHOR [drive][path]parameter-file");
    end_run(s, kLevelLoad);
  }
  read_shard_settings(s);
  check_field_data_types(s);
  check_output_types(s);

  s.run.active_mode = kModeRun;
  s.run.chosen_mode = kModeRun;
  s.status.echo_hidden = false;
  load_parameters(s, args[1]);

  check_schema(s);
  order_databases(s);
  // The checks of the field specifications stepped the counters; undo that.
  reset_counters(s);
  print_listings(s);

  s.run.active_mode = s.run.chosen_mode;
  run_chosen_mode(s);
  end_run(s, kLevelNone);
}

}  // namespace

int run_synthor(Host& host, const std::vector<std::string>& args, const RunOptions& options) {
  try {
    Synthor s(host);
    s.generate.reference_path = options.reference_path;
    try {
      try {
        program_run(s, args);
      } catch (const std::bad_alloc&) {
        // Memory ran out where no record kind names the allocation.
        out_of_memory(s);
      }
    } catch (const RunEnded& ended) {
      // The worker of a shard hands its end to the process that started it, and goes.
      if (s.generate.shard.worker) finish_shard_worker(s, ended.exit_code);
      return ended.exit_code;
    }
  } catch (const std::bad_alloc&) {
    // Before the context could be made, or in the report itself with the reserve spent:
    // nothing more can be written.
    return kLevelRuntime;
  }
  return 0;
}

void load_parameters(Synthor& s, const std::string& name) {
  if (++s.run.include_depth > kMaxIncludeDepth) recursion_error(s, "load_parameters");
  FILE_DEF& file = open_input_file(s, name, [](Stream& stream) {
    stream.close();
    return true;
  });
  while (read_command(s, file)) carry_out(s, file);
  if (!s.run.command.empty()) carry_out(s, file);
  --s.run.include_depth;
  close_file(s, &file);
}

void parse_tree(Synthor& s, FILE_DEF* file, const std::string& text) {
  result_line_trace(s, text);
  std::string key_word = get_key_word(s, text);
  CommandHandler handler = find_command(key_word);
  if (handler == nullptr) {
    show_file_context(s);
    add_error(s, "Unknown file command: %s", row_text(key_word).c_str());
    end_run(s, kLevelLoad);
  }
  handler(s, file, text);
}

std::string get_key_word(Synthor& s, const std::string& text) {
  if (text.empty() || text[0] != '@') {
    const FILE_DEF* file = s.files.current_input;
    add_error(s, "%s: %s", comma_number(file ? file->line_count : 0).c_str(),
              file ? file->name.c_str() : "");
    add_error_message(s, "");
    add_error_message(s, "Input line does not contain a command:");
    add_error_message(s, text);
    end_run(s, kLevelLoad);
  }
  size_t length = std::min(text.find(','), text.size());
  if (length >= kMaxKeyWord) {
    add_error(s, "Key word is too long - max %d", static_cast<int>(kMaxKeyWord));
    s.errors.syntax_message = "@key-word, value [, value ... ]";
    syntax_error(s, text, static_cast<int>(kMaxKeyWord) + 1);
    length = kMaxKeyWord;
  }
  return upper_case(std::string_view(text).substr(0, length));
}

void include_file_command(Synthor& s, FILE_DEF* file, const std::string& command) {
  if (file == nullptr) {
    internal_error(s, "parse_tree");
    add_error_message(s, "Cannot run @INCLUDE FILE internally");
    end_run(s, kLevelInternal);
  }
  // The name is what follows the 13 characters of "@INCLUDEFILE," whatever they are: a
  // command with a longer key word is still cut there, as the command always was.
  std::string name = command.size() > 13 ? command.substr(13) : std::string();
  pause_file(s, *file);
  load_parameters(s, name);
  resume_input_file(s, *file);
}

void process_command(Synthor& s, FILE_DEF*, const std::string& command) {
  s.errors.syntax_message = "@PROCESS, RUN | SYNTAX | TEST";
  if (s.run.process_seen) {
    add_error_message(s, "Can only use @PROCESS once within a SYNTHOR definition");
    end_run(s, kLevelLoad);
  }
  s.run.process_seen = true;
  std::string mode;
  size_t at = 0;
  if (!word_argument(s, command, mode, at)) return;
  if (mode == "RUN") {
    s.run.chosen_mode = kModeRun;
  } else if (mode == "SYNTAX") {
    s.run.chosen_mode = kModeSyntax;
  } else if (mode == "TEST") {
    s.run.chosen_mode = kModeTest;
  } else {
    unknown_word(s, "PROCESS", mode, command, at);
  }
}

}  // namespace synthor
