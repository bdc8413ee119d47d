/*
 * Turns the text of a field data specification into elements, and works those elements into values
 * and sizes, by way of one constant table of types. Parsing looks a type up by name, has its
 * parameters parsed and checked, and stores the table index plus one as the element's kind; value
 * and size use that kind to get back to the entry. The numbered requests reach the same parse and
 * work routines from a position. Answer, scratch text, use counts and the current syntax message
 * are shared state in Synthor, so an answer holds only until the next request.
 */
#include "datatypes/registry.h"

#include <cstdlib>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/text.h"
#include "core/titles.h"
#include "datatypes/datatype_state.h"
#include "language/args.h"

namespace synthor {
namespace {

// FieldDataKind and the use counts follow this order, so an entry cannot move here alone: INTEGER
// at index 4 is kind 5.
constexpr FieldDataType kTypes[] = {
    {"CHOICE", "Choice List", "CHOICE ; [size] ; name [ [;S [;#]] | [;R [;#]] | [;C] ]",
     parse_choice, work_choice, standard_request,
     plan_choice},
    {"COUNT", "Counter", "COUNT; [size] ; name ; type [; [ S | Z ] [;inc # ] ]", parse_count,
     work_count, standard_request,
     plan_count},
    {"COUNTSET", "Counter Set", "COUNTSET; [size] ; name [;INC ]", parse_countset,
     work_countset, standard_request,
     plan_countset},
    {"DATETIME", "Date and Time",
     "DATETIME; format [&format] [&\"text\"] [;action [ &action] ]", parse_datetime,
     work_datetime, standard_request,
     plan_datetime},
    {"INTEGER", "Integer Number", "INTEGER ; [size] ; start ; end ; type [ ; S | Z ]",
     parse_integer, work_integer, standard_request,
     plan_integer},
    {"PROJECT", "Project Title", "PROJECT [; size ]", parse_project, work_project,
     standard_request, plan_project},
    {"TABLE", "Table List", "TABLE ; [size] ; name [;#]", parse_table, work_table,
     standard_request, plan_table},
    {"TEXT", "Text", "TEXT ; [size] ; TEXT-TYPE; U | L | M [; \"pad text\"]", parse_text,
     work_text, standard_request,
     plan_text},
};

static_assert(std::size(kTypes) == kFieldDataTypes);

const FieldDataType* find_type(std::string_view name) {
  for (const FieldDataType& type : kTypes) {
    if (name == type.name) return &type;
  }
  return nullptr;
}

// Makes a type's syntax text the current syntax message and puts the previous one back.
class SyntaxScope {
 public:
  SyntaxScope(Synthor& s, const char* syntax) : s_(s), kept_(std::move(s.errors.syntax_message)) {
    s_.errors.syntax_message = syntax;
  }
  ~SyntaxScope() { s_.errors.syntax_message = std::move(kept_); }
  SyntaxScope(const SyntaxScope&) = delete;
  SyntaxScope& operator=(const SyntaxScope&) = delete;

 private:
  Synthor& s_;
  std::string kept_;
};

// The check request of a parsed element: the parameters, or nullptr for "e2".
std::unique_ptr<ElementParams> check_element(Synthor& s, const FieldDataType& type,
                                             std::string_view params, int length) {
  // Argument errors raised inside the parse show this type's syntax. The caller's message is back
  // on return, which is why report_failed_request sets the syntax again.
  SyntaxScope scope(s, type.syntax);
  std::unique_ptr<ElementParams> parsed = type.parse(s, params);
  std::string unused;
  if (parsed == nullptr || !type.work(s, *parsed, kCheck, length, unused)) return nullptr;
  return parsed;
}

void report_failed_request(Synthor& s, const FieldDataType& type) {
  s.errors.syntax_message = type.syntax;
  syntax_error(s, "", 0);
}

}  // namespace

std::span<const FieldDataType> field_data_types() { return kTypes; }

const char* field_data_description(int position) { return kTypes[position].description; }

std::string_view standard_request(Synthor& s, const FieldDataType& type, std::string_view params,
                                  int request, int length) {
  std::string& answer = s.datatypes.answer;
  SyntaxScope scope(s, type.syntax);
  switch (request) {
    case kName:
      answer = type.name;
      break;
    case kSyntax:
      answer = type.syntax;
      break;
    case kStatistics:
      answer.clear();
      break;
    case kCheck:
    case kValue:
    case kSize: {
      // Comes before the parse, so that the start-up check can probe a type without valid
      // parameters.
      if (params == kCheckMarker) {
        answer.clear();
        break;
      }
      std::unique_ptr<ElementParams> parsed = type.parse(s, params);
      // A local text keeps whatever a failing worker wrote out of the answer.
      std::string out;
      if (parsed == nullptr || !type.work(s, *parsed, request, length, out)) {
        answer = "e2";
      } else if (request == kCheck) {
        answer = "e0";
      } else {
        answer = std::move(out);
      }
      break;
    }
    default:
      answer = "e1";
      break;
  }
  return answer;
}

std::string_view field_data_request(Synthor& s, int position, std::string_view params,
                                    int request, int length) {
  // The position is not checked here: it must lie from 0 to kFieldDataTypes - 1.
  const FieldDataType& type = kTypes[position];
  return type.request(s, type, params, request, length);
}

void check_field_data_types(Synthor& s) { check_field_data_types(s, kTypes); }

void check_field_data_types(Synthor& s, std::span<const FieldDataType> table) {
  int position = 0;
  for (const FieldDataType& type : table) {
    // 6 is one past kSize, the last request number, so a type has to refuse it.
    if (type.request(s, type, "@@@@@@@@@@", 6, 20) != "e1") {
      add_error(s, "FIELD DATA function does not return error: (%d) %s", position, type.name);
      end_run(s, kLevelInternal);
    }
    for (int request = kName; request <= kSize; ++request) {
      if (type.request(s, type, kCheckMarker, request, 20) == "e1") {
        add_error(s, "FIELD DATA function cannot interpret request %d (%s)", request, type.name);
        end_run(s, kLevelInternal);
      }
    }
    if (type.request(s, type, "", kName, 20) != type.name) {
      add_error(s, "Inconsistency in FIELD DATA registration: (%d) %s", position, type.name);
      end_run(s, kLevelInternal);
    }
    ++position;
  }
}

void field_data_syntax(Synthor& s, FieldSpec& spec) {
  s.errors.syntax_message = "DATA TYPE [ +DATA TYPE]";
  // The pieces are counted first because get_args fills a list that already has its length. A plus
  // sign inside quotes does not split: "A+B" is one piece.
  size_t count = count_items(s, spec.text, '+');
  std::vector<Argument> pieces(count);
  if (get_args(s, "", spec.text, pieces, '+') < 0) return;

  for (Argument& piece : pieces) {
    static const std::string record = labelled_record("field_data_syntax()", "VAL_DEF");
    if (allocation_refused(s, record)) out_of_memory(s, record, sizeof(SpecElement));
    // The element is added before its piece is understood, so in test mode a refused piece keeps
    // its place in the list, without parameters.
    spec.elements.emplace_back();
    SpecElement& element = spec.elements.back();
    std::string& text = piece.text;
    if (!text.empty() && text[0] == '"') {
      int column = check_literal(s, text, '+');
      if (column != 0) {
        s.errors.syntax_message = "\" text \" + type;parms";
        syntax_error(s, text, column);
        continue;
      }
      normalise_text(s, text, kNormaliseRemoveQuotes);
      element.text = std::move(text);
      continue;
    }
    // Only the first semicolon splits: INTEGER;3;1;999;N;Z gives the name INTEGER and the
    // parameters 3;1;999;N;Z. Without a semicolon the whole piece is the name and the parameters
    // are empty.
    size_t semicolon = text.find(';');
    std::string name = text.substr(0, semicolon);
    std::string params = semicolon == std::string::npos ? "" : text.substr(semicolon + 1);
    const FieldDataType* type = find_type(name);
    if (type == nullptr) {
      add_error(s, "Unknown FIELD data type: %s", name.c_str());
      if (!s.test_mode()) end_run(s, kLevelLoad);
      continue;
    }
    std::unique_ptr<ElementParams> parsed = check_element(s, *type, params, kMaxElementValue);
    if (parsed == nullptr) {
      report_failed_request(s, *type);
      continue;
    }
    // find_type returned a pointer into kTypes, so the difference is the table index.
    element.kind = static_cast<int32_t>(type - kTypes) + 1;
    element.text = std::move(params);
    element.params = std::move(parsed);
  }
}

namespace {

// Appends so that the value never grows beyond 2047 characters.
inline void append_capped(std::string& out, std::string_view text) {
  // The subtraction is unsigned, so the value must not be longer than 2047 on entry. That holds
  // because specification_value starts from an empty text and joins pieces only through here.
  out.append(text.data(), std::min(text.size(), kMaxSpecValue - out.size()));
}

}  // namespace

void specification_value(Synthor& s, const FieldSpec& spec, int32_t length, std::string& out) {
  // A negative length counts as 0, and the limit is small enough to pass to a worker as an int.
  size_t limit = length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), kMaxSpecValue);
  out.clear();
  // A specification of one typed element (the most common kind) is worked straight into
  // the value.
  bool alone = spec.elements.size() == 1;
  // With several elements a typed value goes through the shared scratch text first, since a worker
  // may replace what its output holds.
  std::string& scratch = alone ? out : s.datatypes.scratch;
  for (const SpecElement& element : spec.elements) {
    if (element.kind == kLiteral || element.params == nullptr) {
      append_capped(out, element.text);
      continue;
    }
    const FieldDataType& type = kTypes[element.kind - 1];
    // Counted before the work, so a value that fails is a use as well.
    ++s.datatypes.use_counts[element.kind - 1];
    if (!type.work(s, *element.params, kValue, static_cast<int>(limit), scratch)) {
      report_failed_request(s, type);
      // The worker wrote straight into the value and may have left part of a text there.
      if (alone) out.clear();
      continue;
    }
    if (!alone) append_capped(out, scratch);
  }
  // Literals are capped only at 2047 and each worker gets the whole limit, not what is left of it,
  // so the joined text can be too long: "AB"+"CD" at limit 3 ends as "ABC".
  if (out.size() > limit) out.resize(limit);
}

int64_t specification_size(Synthor& s, FieldSpec& spec, int32_t field_size) {
  int32_t cap = std::min<int32_t>(field_size, static_cast<int32_t>(kMaxSpecValue));
  size_t count = spec.elements.size();
  // Each size may be as large as a 32-bit number holds, so they are added in 64 bits.
  int64_t total = 0;
  std::string answer;
  for (SpecElement& element : spec.elements) {
    if (element.kind == kLiteral || element.params == nullptr) {
      total += static_cast<int64_t>(element.text.size());
      continue;
    }
    const FieldDataType& type = kTypes[element.kind - 1];
    int32_t size = 0;
    {
      SyntaxScope scope(s, type.syntax);
      if (type.work(s, *element.params, kSize, static_cast<int>(kMaxElementValue), answer)) {
        size = static_cast<int32_t>(std::strtol(answer.c_str(), nullptr, 10));
      }
    }
    // The answer -1 means that no size was given. A lone element can then take the whole field,
    // but beside others its share is unknown. Literals count as others, so INTEGER;;1;9;N+"-" is
    // refused.
    if (size == -1 && count > 1) {
      add_error_message(s, "Must have SIZE parameter when using multiple TYPEs");
      return -1;
    }
    // Other negative sizes get here even among several elements and take the cap:
    // INTEGER;-4;1;9;N+"AB" in a field of 30 gives 30 + 2 = 32.
    total += size < 0 ? cap : size;
  }
  return total;
}

void report_failed_value(Synthor& s, int32_t kind) { report_failed_request(s, kTypes[kind - 1]); }

void print_field_data_statistics(Synthor& s) {
  status_title(s, "Field Data Statistics", 2);
  for (int position = 0; position < kFieldDataTypes; ++position) {
    // An empty answer asks for the common line with the use count; a type that answers with a text
    // has that printed instead.
    std::string_view line = field_data_request(s, position, "", kStatistics, 100);
    if (line.empty()) {
      std::string count = comma_number(s.datatypes.use_counts[position]);
      status_print(s, 1, "%*s | %s\n", 9, count.c_str(), kTypes[position].description);
    } else {
      status_print(s, 1, "%s\n", std::string(line).c_str());
    }
  }
}

void size_answer(bool given, int size, std::string& out) {
  // specification_size reads this text back as a number and takes -1 for no size.
  out = given ? std::to_string(size) : "-1";
}

void cut_value(std::string& value, size_t limit, int width) {
  // A negative width leaves nothing. A value shorter than the cut stays as it is, without padding.
  size_t cut = width < 0 ? 0 : std::min(limit, static_cast<size_t>(width));
  if (value.size() > cut) value.resize(cut);
}

}  // namespace synthor
