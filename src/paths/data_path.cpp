#include "paths/data_path.h"

#include <algorithm>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"
#include "language/args.h"
#include "language/macros.h"

namespace synthor {
namespace {

// A relative name taken apart: the folder part D and the file part F (split at the last
// backslash), the number N of "..\" in D, and R, the part of D after its last ".\" (all of D
// when there is none).
struct RelativeName {
  std::string folder;
  std::string file;
  int up = 0;
  std::string rest;
};

RelativeName split_relative(std::string_view name) {
  RelativeName parts;
  size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos) {
    parts.folder = std::string(name.substr(0, slash));
    parts.file = std::string(name.substr(slash + 1));
  } else {
    parts.file = std::string(name);
  }
  for (size_t at = parts.folder.find("..\\"); at != std::string::npos;
       at = parts.folder.find("..\\", at + 1)) {
    ++parts.up;
  }
  size_t dot = parts.folder.rfind(".\\");
  parts.rest = dot == std::string::npos ? parts.folder : parts.folder.substr(dot + 2);
  return parts;
}

// The candidate under the folder `path` (steps up N levels first), or nothing when the
// folder has too few levels.
std::optional<std::string> candidate_under(const std::string& path, const RelativeName& name) {
  if (path.empty()) return std::nullopt;
  size_t cut = path.size();
  for (int i = 0; i < name.up; ++i) {
    if (cut == 0) return std::nullopt;
    size_t slash = path.rfind('\\', cut - 1);
    if (slash == std::string::npos) return std::nullopt;
    cut = slash;
  }
  if (name.up > 0 && cut == 0) return std::nullopt;
  std::string candidate = path.substr(0, cut);
  if (candidate.back() != '\\') candidate += '\\';  // a root such as "C:\" has its own
  if (!name.rest.empty()) candidate += name.rest + "\\";
  return candidate + name.file;
}

void trace_candidate(Synthor& s, const std::string& candidate) {
  if (!trace_wanted(s, kFileName, kFileFind)) return;
  // "DPATH: %s\n" with the name written whole.
  status_print(s, 0, "DPATH: ");
  write_text(s.status_stream(), candidate);
  status_print(s, 1, "\n");
}

// The report of an input file that is nowhere: "Could not locate file for input" and the
// name as shown.
[[noreturn]] void not_located(Synthor& s, const std::string& shown) {
  add_error_message(s, "Could not locate file for input");
  add_error_message(s, shown);
  end_run(s, kLevelLoad);
}

std::string base_path(Synthor& s) { return macro_value(s, "BASEPATH"); }

// "\NAME" on the drive of the base path.
std::string on_base_drive(Synthor& s, std::string_view name) {
  std::string base = base_path(s);
  return std::string(1, base.empty() ? 'C' : base[0]) + ":" + std::string(name);
}

// Whether a path from a drive's root steps above that root on its way (\..\X or
// \WORK\..\..\X), where the host would stop at the root and write there instead.
bool climbs_above_root(std::string_view path) {
  int depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = std::min(path.find_first_of("\\/", start), path.size());
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (depth == 0) return true;
      --depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

// Stops the run when a full name steps above the root of its drive. A drive name without a
// root (C:..\X) is under the base path on the base path's drive, as the host takes it.
void check_below_root(Synthor& s, std::string_view name, std::string_view full) {
  std::string_view rest = full.substr(2);
  bool rooted = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::string base = base_path(s);
  bool under_base = !rooted && base.size() >= 2 && upper_case(base[0]) == upper_case(full[0]);
  std::string path = under_base ? base.substr(2) + "\\" + std::string(rest) : std::string(rest);
  if (!climbs_above_root(path)) return;
  add_error(s, "Output file name goes above the root: %s", row_text(name).c_str());
  if (under_base) add_error(s, "Base path: %s", base.c_str());
  end_run(s, kLevelRuntime);
}

std::string full_output_name(Synthor& s, std::string_view name, bool trace) {
  if (name.size() >= 2 && name[1] == ':') {
    check_below_root(s, name, name);
    return std::string(name);
  }
  if (!name.empty() && name[0] == '\\') {
    std::string full = on_base_drive(s, name);
    check_below_root(s, name, full);
    return full;
  }
  std::string base = base_path(s);
  std::optional<std::string> full = candidate_under(base, split_relative(name));
  if (!full) {
    // Stepping above the root would leave only a folder to open as the file.
    add_error(s, "Output file name goes above the root: %s", row_text(name).c_str());
    add_error(s, "Base path: %s", base.c_str());
    end_run(s, kLevelRuntime);
  }
  check_below_root(s, name, *full);
  if (trace) trace_candidate(s, *full);
  return *full;
}

}  // namespace

void add_data_path(Synthor& s, std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
  if (path.find(".\\") != std::string::npos) {
    if (showall_is_all(s)) {
      // "\n!!!!! Invalid DPATH: %s\n\n" with the path written whole.
      status_print(s, 0, "\n!!!!! Invalid DPATH: ");
      write_text(s.status_stream(), path);
      status_print(s, 3, "\n\n");
    }
    return;
  }
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return;
  path = upper_case(path);
  auto& entries = s.paths.entries;
  for (const DPATH_DEF& entry : entries) {
    if (entry.path == path) return;
  }
  if (allocation_refused(s, "DPATH_DEF")) out_of_memory(s, "DPATH_DEF", sizeof(DPATH_DEF));
  if (s.paths.add_mode == AddMode::kInsert) {
    entries.insert(entries.begin(), DPATH_DEF{path});
  } else {
    entries.push_back(DPATH_DEF{path});
  }
}

void add_data_path_list(Synthor& s, std::string_view list) {
  for (std::string& path : split_items(s, list, ';')) add_data_path(s, std::move(path));
}

void set_default_data_path(Synthor& s) {
  std::string list = base_path(s) + ";" + macro_value(s, "PROGRAMPATH");
  if (std::optional<std::string> dpath = s.host.dpath()) list += ";" + *dpath;
  add_data_path_list(s, list);
}

namespace {

// The full name of an existing input file, or nothing; `shown` gets the name that a report
// of a file that is nowhere shows.
std::optional<std::string> search_input_file(Synthor& s, std::string_view given_name,
                                             std::string& shown) {
  std::string name(given_name);
  normalise_text(s, name, kNormaliseRemoveQuotes);

  bool rooted = !name.empty() && name[0] == '\\';
  if (rooted || (name.size() >= 2 && name[1] == ':')) {
    std::string candidate = rooted ? on_base_drive(s, name) : name;
    trace_candidate(s, candidate);
    if (s.host.file_exists(candidate)) return candidate;
    shown = candidate;
    return std::nullopt;
  }

  RelativeName parts = split_relative(name);
  for (const DPATH_DEF& entry : s.paths.entries) {
    std::optional<std::string> candidate = candidate_under(entry.path, parts);
    if (!candidate) continue;
    trace_candidate(s, *candidate);
    if (s.host.file_exists(*candidate)) return *candidate;
  }
  shown = parts.rest.empty() ? parts.file : parts.folder + "\\" + parts.file;
  return std::nullopt;
}

}  // namespace

std::string find_input_file(Synthor& s, std::string_view given_name) {
  std::string shown;
  std::optional<std::string> found = search_input_file(s, given_name, shown);
  if (!found) not_located(s, shown);
  return *found;
}

bool input_file_exists(Synthor& s, std::string_view name) {
  std::string shown;
  return search_input_file(s, name, shown).has_value();
}

std::string make_output_path(Synthor& s, std::string_view name) {
  return full_output_name(s, name, true);
}

std::string output_path(Synthor& s, std::string_view name) {
  return full_output_name(s, name, false);
}

void list_data_path(Synthor& s) {
  status_title(s, "Data Path List", 2);
  int number = 0;
  for (const DPATH_DEF& entry : s.paths.entries) {
    // "%3d) %s\n" with the path written whole.
    status_print(s, 0, "%3d) ", ++number);
    write_text(s.status_stream(), entry.path);
    status_print(s, 1, "\n");
  }
  status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
}

void data_path_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@DATA PATH, [action] , path [ ;path ...]";
  std::vector<Argument> args = arguments("tTt");
  if (get_args(s, "", command, args, ',') < 0) return;
  s.paths.add_mode = AddMode::kAppend;
  if (args[1].type != kArgNotGiven) {
    const std::string& action = args[1].text;
    if (action == "INSERT") {
      s.paths.add_mode = AddMode::kInsert;
    } else if (action == "REPLACE") {
      s.paths.entries.clear();
    } else if (action != "ADD") {
      show_file_context(s);
      add_error_message(s, "DATA PATH action verb must be either ADD, INSERT, or REPLACE");
      add_error(s, "Found: %s", row_text(action).c_str());
      end_run(s, kLevelLoad);
    }
  }
  add_data_path_list(s, args[2].text);
}

}  // namespace synthor
