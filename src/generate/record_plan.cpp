#include "generate/record_plan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/byte_copy.h"
#include "core/context.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/progress.h"
#include "core/status.h"
#include "datatypes/datatype_state.h"
#include "datatypes/element_run.h"
#include "datatypes/registry.h"
#include "generate/conditions.h"
#include "generate/generate_state.h"
#include "generate/interrupts.h"
#include "generate/key_store.h"
#include "generate/keys.h"
#include "generate/output_files.h"
#include "generate/output_types.h"
#include "generate/record_render.h"
#include "generate/writer_support.h"
#include "language/run_settings.h"
#include "language/settings_state.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

constexpr uint32_t kMaxFieldWidth = static_cast<uint32_t>(kMaxFieldText);

uint32_t value_limit(int32_t size) {
  return size < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(size), kMaxSpecValue);
}

uint32_t output_width(int32_t width) {
  return width > 0 ? std::min<uint32_t>(static_cast<uint32_t>(width), kMaxFieldWidth) : 0;
}

// Compiles a specification's elements into the plan; returns the range.
std::pair<uint32_t, uint32_t> compile_spec(Synthor& s, DatabasePlan& plan, const FieldSpec& spec,
                                           uint32_t limit) {
  uint32_t first = static_cast<uint32_t>(plan.elements.size());
  for (const SpecElement& element : spec.elements) {
    compile_element(s, element, static_cast<int32_t>(limit), plan.elements.emplace_back());
  }
  return {first, static_cast<uint32_t>(plan.elements.size())};
}

// The most bytes a record can take: a field's bytes may each become three (UTF-8, or a
// doubled quote in CSV and SQL), with its quotes, its separator or a NULL.
uint32_t record_bytes(const DatabasePlan& plan) {
  uint32_t bytes = static_cast<uint32_t>(plan.insert_prefix.size()) + 3 + kCopySlack;
  for (const OutputOp& op : plan.output) bytes += op.width * 3 + 5;
  return bytes;
}

// "INSERT INTO "NAME" VALUES (" of the SQL type, its double quotes doubled.
std::string insert_prefix(const DB_DEF& db) {
  std::string text = "INSERT INTO \"";
  for (char c : db.name) {
    text += c;
    if (c == '"') text += c;
  }
  return text + "\" VALUES (";
}

// Whether no value of the elements can hold white space for a writer to take away.
bool free_of_white(const DatabasePlan& plan, uint32_t first, uint32_t last) {
  for (uint32_t i = first; i < last; ++i) {
    if (!free_of_white_space(plan.elements[i])) return false;
  }
  return true;
}

// Whether no value of the elements, cut at `cut` characters, begins or ends with white space:
// none holds any, or none is cut, its first element starts with a character that is not white
// space and its last ends with one (what lies between stays inside the value).
bool ends_free_of_white(const DatabasePlan& plan, uint32_t first, uint32_t last, uint32_t cut) {
  if (free_of_white(plan, first, last)) return true;
  uint64_t most = 0;
  for (uint32_t i = first; i < last; ++i) {
    const ElementOp& op = plan.elements[i];
    if (!bounded_by_cut(op)) return false;
    most += op.cut;
  }
  return most <= cut && edge_free_of_white_space(plan.elements[first], true) &&
         edge_free_of_white_space(plan.elements[last - 1], false);
}

// Whether every value of the elements, cut at `limit` characters, holds one at least.
bool filled_values(const DatabasePlan& plan, uint32_t first, uint32_t last, uint32_t limit) {
  if (limit == 0) return false;
  for (uint32_t i = first; i < last; ++i) {
    if (never_empty(plan.elements[i])) return true;
  }
  return false;
}

// Whether every value of the elements is plain characters only; with `blanks`, blanks among
// them too (CSV writes such a value as it is when it neither begins nor ends with a blank).
bool plain_values(const DatabasePlan& plan, uint32_t first, uint32_t last, bool blanks = false) {
  for (uint32_t i = first; i < last; ++i) {
    if (!plain_characters(plan.elements[i], blanks)) return false;
  }
  return true;
}

// Whether the elements are constants only, which give the same value in every record.
bool constant_values(const DatabasePlan& plan, uint32_t first, uint32_t last) {
  for (uint32_t i = first; i < last; ++i) {
    if (plan.elements[i].tag != ElementTag::kConst) return false;
  }
  return true;
}

// The value of a field of constants, made in its buffer once (as a record would make it, its
// elements' uses not counted); its length.
uint32_t fixed_value(Synthor& s, const DatabasePlan& plan, const FieldOp& field) {
  uint32_t length = 0;
  for (uint32_t i = field.first; i < field.last; ++i) {
    uint32_t part = element_run::element_value(s, plan.elements[i], field.buffer + length);
    length = std::min(length + part, field.limit);
  }
  return length;
}

// The plan of one database; its links to other plans are made once all exist.
std::unique_ptr<DatabasePlan> compile_database(Synthor& s, const DB_DEF& db) {
  auto plan = std::make_unique<DatabasePlan>();
  DatabasePlan& p = *plan;
  p.db = &db;
  p.output_type = db.output_type;
  p.trims = p.output_type != kFixedOutput;
  const FIELD_DEF& key = *db.key_field;
  p.counted_key = key.counted;
  p.key_size = static_cast<uint32_t>(std::max(key.size, 0));
  p.key_position = static_cast<uint32_t>(key.position);
  p.key_limit = value_limit(key.size);
  if (!key.counted) {
    auto [first, last] = compile_spec(s, p, key.data_spec, p.key_limit);
    p.key_first = first;
    p.key_last = last;
    p.key_as_written = free_of_white(p, first, last);
  }

  // The scratch area: the key, then a value slot for each DATA field.
  std::vector<uint32_t> slot_start;
  uint32_t used = std::max(p.key_size, p.key_limit) + kMaxElementWrite;
  size_t view_count = 0;
  for (const auto& field : db.fields) {
    if (field->kind == kDataField || field->kind == kSecondaryKeyField) ++view_count;
  }
  p.views.reserve(view_count);  // the views stay where they are: ops point at them
  std::vector<View*> view_of(static_cast<size_t>(s.schema.field_count), nullptr);
  for (const auto& field : db.fields) {
    FieldOp op;
    op.position = static_cast<uint32_t>(field->position);
    switch (field->kind) {
      case kDataField: {
        op.limit = value_limit(field->size);
        slot_start.push_back(used);
        used += op.limit + kMaxElementWrite;
        auto [first, last] = compile_spec(s, p, field->data_spec, op.limit);
        op.first = first;
        op.last = last;
        op.tag = field->has_condition() ? FieldTag::kConditional : FieldTag::kData;
        op.percent = static_cast<uint32_t>(std::max(field->percent, 0));
        op.always = op.percent >= 99;
        op.view = &p.views.emplace_back();
        view_of[field->position] = op.view;
        p.fields.push_back(op);
        break;
      }
      case kSecondaryKeyField:
        op.tag = FieldTag::kPick;
        op.view = &p.views.emplace_back();
        op.view->data = kNoText;
        view_of[field->position] = op.view;
        p.fields.push_back(op);
        break;
      case kPrimaryKeyField:
        p.parent_position = static_cast<uint32_t>(field->position);
        break;
      default:
        break;
    }
  }
  p.scratch.assign(used, 0);
  p.key.data = p.scratch.data();
  p.key_digits.data = p.scratch.data();
  size_t slot = 0;
  for (FieldOp& op : p.fields) {
    if (op.tag == FieldTag::kPick) continue;
    op.buffer = p.scratch.data() + slot_start[slot++];
    op.view->data = op.buffer;
    op.element = p.elements.data() + op.first;  // the elements are all compiled by now
    op.one_element = op.last - op.first == 1;
    if (op.tag == FieldTag::kData && op.always && constant_values(p, op.first, op.last)) {
      op.tag = FieldTag::kFixed;
      op.view->length = fixed_value(s, p, op);
    }
  }
  // The second pass: the DATA fields with a condition, in definition order.
  for (uint32_t index = 0; index < p.fields.size(); ++index) {
    if (p.fields[index].tag != FieldTag::kConditional) continue;
    const FIELD_DEF* field = nullptr;
    for (const auto& candidate : db.fields) {
      if (static_cast<uint32_t>(candidate->position) == p.fields[index].position) {
        field = candidate.get();
      }
    }
    p.conditions.push_back(
        ConditionOp{index, view_of[field->cond_field->position], ConditionTest(*field)});
  }
  // The output: what each field of the output order reads. The keys of other plans are
  // linked once all exist.
  for (const FIELD_DEF* field : db.output_order) {
    OutputOp op;
    switch (field->kind) {
      case kKeyField:
        op.width = output_width(field->size);
        break;
      case kPrimaryKeyField:
        op.width = output_width(field->ref_key->size);
        break;
      case kSecondaryKeyField:
        op.view = view_of[field->position];
        op.width = output_width(field->ref_key->size);
        op.pick = true;
        break;
      default:
        op.view = view_of[field->position];
        op.width = output_width(field->size);
        for (const FieldOp& data : p.fields) {
          if (data.position == static_cast<uint32_t>(field->position)) {
            op.most = data.limit;
            // A value of one element is that element's value cut to the field: only its
            // ends can hold white space for the writer to take away.
            op.trim = data.last - data.first == 1
                          ? !ends_free_of_white_space(p.elements[data.first],
                                                      std::min(data.limit, op.width))
                          : !ends_free_of_white(p, data.first, data.last,
                                                std::min(data.limit, op.width));
            op.plain = plain_values(p, data.first, data.last);
            op.bare = !op.trim && op.most <= op.width &&
                      plain_values(p, data.first, data.last, true);
            op.filled = (data.tag == FieldTag::kData || data.tag == FieldTag::kFixed) &&
                        data.always &&
                        filled_values(p, data.first, data.last, data.limit);
          }
        }
        break;
    }
    p.output.push_back(op);
  }
  if (p.output_type == kSqlOutput) p.insert_prefix = insert_prefix(db);
  p.max_record = record_bytes(p);
  p.spill.resize(p.max_record);
  // In a shard of several, most attempts make a key that another shard takes, so what a
  // record's first attempt makes is seldom its key: nothing is made ahead there.
  if (!p.counted_key && s.generate.shard.count == 1) {
    p.forecast.prepare(p.elements.data() + p.key_first, p.elements.data() + p.key_last,
                       p.key_limit, p.key_as_written);
  }
  return plan;
}

// A counted key starts where the database's run says (1, or in a shard the first record of
// its share or its number k) and steps by the run's step.
void start_counted_key(DatabasePlan& p) {
  p.counter = p.run->key_counter;
  p.step = p.run->key_step;
  if (!p.counted_key) return;
  std::string digits = std::to_string(p.counter);
  p.digit_count = static_cast<uint32_t>(digits.size());
  char* key = p.scratch.data();
  std::memcpy(key, digits.data(), p.digit_count);
  if (p.digit_count < p.key_size) std::memset(key + p.digit_count, ' ', p.key_size - p.digit_count);
  p.key.length = p.key_size;
  p.key_digits.length = p.digit_count;
}

// A key as it was made: one made of elements free of white space leaves nothing to trim (a
// counted key is kept filled with blanks, which are).
void read_made_key(const DatabasePlan& owner, OutputOp& op) {
  op.most = owner.counted_key ? owner.key_size : owner.key_limit;
  if (owner.counted_key) return;
  op.trim = !free_of_white(owner, owner.key_first, owner.key_last);
  op.plain = plain_values(owner, owner.key_first, owner.key_last);
  op.filled = filled_values(owner, owner.key_first, owner.key_last, owner.key_limit);
  // A pick is bare only where its keys are filled: one without a key shows nothing.
  op.bare = !op.trim && op.most <= op.width && (op.filled || !op.pick) &&
            plain_values(owner, owner.key_first, owner.key_last, true);
}

// The key of a plan as a field of an output reads it: a counted key by its digits where the
// output type trims (nothing is left to trim then), else as made.
void read_key(const DatabasePlan& owner, const DatabasePlan& reader, OutputOp& op) {
  if (owner.counted_key && reader.trims) {
    op.view = &owner.key_digits;
    op.trim = false;
    op.plain = true;
    op.bare = true;
    op.filled = true;  // one digit at least
    op.most = std::min<uint32_t>(owner.key_size, 10);  // the run ends before the digits outgrow it
  } else {
    op.view = &owner.key;
    read_made_key(owner, op);
  }
}

}  // namespace

void compile_plans(Synthor& s, RecordPlans& plans) {
  plans.plans.clear();
  plans.shows_empty = false;
  for (const auto& db : s.schema.databases) plans.plans.push_back(compile_database(s, *db));
  auto plan_of = [&](const DB_DEF* db) { return plans.plans[static_cast<size_t>(db->position)].get(); };
  for (auto& plan : plans.plans) {
    DatabasePlan& p = *plan;
    const DB_DEF& db = *p.db;
    DatabaseRun& run = s.generate.databases[static_cast<size_t>(db.position)];
    p.run = &run;
    start_counted_key(p);
    p.file = run.output;
    p.out = &output_buffer(s, *run.output);
    if (db.pf_field != nullptr) p.parent = plan_of(db.pf_field->ref_db);
    // A counted key always holds its size of digits and blanks; a random key may be empty.
    p.parent_key_tested =
        p.parent != nullptr && !(p.parent->counted_key && p.parent->key_size > 0);
    for (const DB_ORDER_DEF& child : db.children) p.children.push_back(plan_of(child.db));
    size_t field = 0;
    for (const auto& definition : db.fields) {
      if (definition->kind == kSecondaryKeyField) {
        for (FieldOp& op : p.fields) {
          if (op.position == static_cast<uint32_t>(definition->position)) {
            op.from = plan_of(definition->ref_db);
          }
        }
      }
    }
    for (const FIELD_DEF* definition : db.output_order) {
      OutputOp& op = p.output[field++];
      if (definition->kind == kKeyField) read_key(p, p, op);
      if (definition->kind == kPrimaryKeyField) read_key(*p.parent, p, op);
      if (definition->kind == kSecondaryKeyField) read_made_key(*plan_of(definition->ref_db), op);
    }
    // COMMA writes every field as its view holds it where none is trimmed or longer than its
    // width; CSV where every field is bare.
    bool as_is = std::all_of(p.output.begin(), p.output.end(), [](const OutputOp& op) {
      return !op.trim && op.most <= op.width;
    });
    bool bare = std::all_of(p.output.begin(), p.output.end(),
                            [](const OutputOp& op) { return op.bare; });
    if (!p.output.empty() && p.output_type == kCommaOutput && as_is) {
      p.plain_line = true;
      p.line = LineForm{1, 3, 2, {'"', ',', '"', 0}, {'"', '\n', 0, 0}};
    } else if (!p.output.empty() && p.output_type == kCsvOutput && bare) {
      p.plain_line = true;
      p.line = LineForm{0, 1, 2, {',', 0, 0, 0}, {'\r', '\n', 0, 0}};
      p.shown_views.reserve(p.output.size());
      for (OutputOp& op : p.output) {
        if (op.filled || op.pick) continue;
        View& shown = p.shown_views.emplace_back();
        p.shown_empty.push_back(DatabasePlan::ShownEmpty{op.view, &shown});
        op.view = &shown;
      }
      plans.shows_empty = plans.shows_empty || !p.shown_empty.empty();
    }
    const FIELD_DEF* link = db.pf_field;
    if (link == nullptr) continue;
    int32_t lower = std::min(link->min, link->max);
    int32_t upper = std::max(link->min, link->max);
    p.group_lower = static_cast<uint32_t>(lower);
    p.group_draws = link->min != link->max;
    p.group_span = DrawModulo::of(static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u);
    p.group_percent = static_cast<uint32_t>(link->percent);
    p.group_by_condition = link->cond_trigger != kNoCondition;
    if (!p.group_by_condition) continue;
    for (const FieldOp& op : p.parent->fields) {
      if (op.position == static_cast<uint32_t>(link->cond_field->position)) {
        p.group_tested = op.view;
      }
    }
  }
}

namespace {

// The walk of the records. `kShowsEmpty`: some plan shows fields through views of their own,
// set before its line is made (the walk of a run without such plans has no step for them).
template <bool kShowsEmpty>
class PlanRunner {
 public:
  PlanRunner(Synthor& s, RecordPlans& plans)
      : s_(s), plans_(plans), interrupt_flag_(s.host.interrupt_flag()) {}

  // One record of a top-level database, then its child groups, depth first.
  void tree(DatabasePlan& top) {
    record(top);
    if (!top.children.empty()) children(top);
  }

 private:
  RunSettings& random() { return s_.settings; }

  uint32_t make_value(const FieldOp& field) {
    if (field.one_element) {
      return std::min(element_run::run_one(s_, *field.element, field.buffer), field.limit);
    }
    return element_run::run_all(s_, field.element, field.element + (field.last - field.first),
                                field.limit, field.buffer);
  }

  // A counted key: its digits and the blanks after them stand in the scratch area, and each
  // record after the first steps them there in place to its number.
  void counted_key(DatabasePlan& p) {
    if (p.key_made) [[likely]] {
      if (step_counted_key(p)) return;
    } else {
      p.key_made = true;
    }
    // The first key, or one whose step wrapped or may have taken more digits: it may no
    // longer fit (which ends the run, so a key that fits stays fitting while it keeps them).
    if (p.digit_count > p.key_size || p.counter_wrapped) {
      counted_key_overflow(s_, *p.db->key_field, p.counter);
    }
  }

  // The key's next number; true where it kept its number of digits without wrapping.
  static bool step_counted_key(DatabasePlan& p) {
    uint32_t next = p.counter + p.step;
    bool wrapped = next < p.counter;
    p.counter = next;
    if (wrapped) {
      p.counter_wrapped = true;
      return false;
    }
    char* digits = p.scratch.data();
    if (p.step != 1) {
      add_to_digits(p, digits, p.step);
      return false;
    }
    char* at = digits + p.digit_count - 1;
    while (at >= digits && *at == '9') *at-- = '0';
    if (at >= digits) {
      ++*at;
      return true;
    }
    // 99...9 and one: a 1 before as many 0s.
    digits[p.digit_count] = '0';
    digits[0] = '1';
    p.key_digits.length = ++p.digit_count;
    return false;
  }

  // Adds `amount` to the decimal digits of the counted key.
  static void add_to_digits(DatabasePlan& p, char* digits, uint32_t amount) {
    uint32_t carry = amount;
    for (uint32_t place = p.digit_count; place-- > 0 && carry != 0;) {
      uint32_t digit = static_cast<uint32_t>(digits[place] - '0') + carry % 10;
      carry /= 10;
      if (digit >= 10) {
        digit -= 10;
        ++carry;
      }
      digits[place] = static_cast<char>('0' + digit);
    }
    if (carry == 0) return;
    // The carry's digits come before the others.
    char head[16];
    uint32_t more = element_run::put_decimal(carry, head + sizeof head);
    std::memmove(digits + more, digits, p.digit_count);
    std::memcpy(digits, head + sizeof head - more, more);
    p.digit_count += more;
    p.key_digits.length = p.digit_count;
  }

  void random_key(DatabasePlan& p) {
    const KeyStore& store = *p.run->keys;
    ElementOp* elements = p.elements.data();
    KeyForecast& forecast = p.forecast;
    uint32_t start = random().random_state;
    for (int attempts = 1;;) {
      if (attempts > kMaxKeyAttempts) key_attempts_exhausted(s_);
      KeyForecast::Made made;
      bool ahead =
          forecast.usable() && forecast.take(random().random_state, p.scratch.data(), made);
      if (ahead) {
        // The key made ahead from this state: the attempt's draws and values, at once.
        for (uint32_t i = p.key_first; i < p.key_last; ++i) ++elements[i].uses;
        random().random_state = made.end;
        p.key.length = made.length;
      } else {
        p.key.length = element_run::run_all(s_, elements + p.key_first, elements + p.key_last,
                                            p.key_limit, p.scratch.data());
      }
      ++attempts;
      // In a shard, only a key the shard takes counts.
      std::string_view key = p.key.text();
      if (!shard_takes_key(s_.generate.shard, key)) continue;
      std::string_view form = p.key_as_written ? key : store.written(key);
      uint64_t code = ahead ? made.code : store.form_code(form);
      record_progress_step(s_);  // the spinner's step of the uniqueness test (key_exists)
      // A key found in the store when it was tested ahead is there still.
      if (!made.refused && !store.contains_form(form, code)) {
        p.key_code = code;
        break;
      }
    }
    if (forecast.usable()) forecast.made(s_, store, start, random().random_state);
    p.key_digits.length = p.key.length;
  }

  void pick(FieldOp& field) {
    View& view = *field.view;
    const KeyStore& store = *field.from->run->keys;
    uint32_t total = store.size();
    view.has_key = total != 0;
    view.length = 0;
    if (!view.has_key) return;
    uint32_t r = static_cast<uint32_t>(random_draw(random()));
    if (r >= total) {
      if (field.modulo.divisor != total) field.modulo = DrawModulo::of(total);
      r = field.modulo.apply(r);
    }
    std::string_view key = store.key(r);
    view.data = key.data();
    view.length = static_cast<uint32_t>(key.size());
    field.count += !key.empty();
  }

  // The values of a record's fields, inline in the record's making (as the record is in the
  // walk of its tree): a call a record would save and restore most registers each time.
  [[gnu::always_inline]] void fill_fields(DatabasePlan& p) {
    for (FieldOp& field : p.fields) {
      // The usual field first: one test, where a switch tests the rarer ones before it.
      if (field.tag == FieldTag::kData) [[likely]] {
        uint32_t length = 0;
        uint32_t r = static_cast<uint32_t>(random_draw(random()));
        if (field.always || r % 100 <= field.percent) length = make_value(field);
        field.view->length = length;
        field.count += length != 0;
      } else if (field.tag == FieldTag::kFixed) {
        random_draw(random());  // the percentage draw, which every draw meets
        ++field.count;
      } else if (field.tag == FieldTag::kPick) {
        pick(field);
      } else {
        field.view->length = 0;  // kConditional: made in the second pass
      }
    }
    for (const ConditionOp& condition : p.conditions) {
      if (!condition.holds(condition.tested->text())) continue;
      FieldOp& field = p.fields[condition.field];
      uint32_t length = make_value(field);
      field.view->length = length;
      field.count += length != 0;
    }
  }

  void write(DatabasePlan& p) {
    FILE_DEF& file = *p.file;
    OutputBuffer& out = *p.out;
    guard_free_space(s_, file, out);
    if (char* at = out.room(p.max_record)) {
      char* end;
      if (p.plain_line) {
        if constexpr (kShowsEmpty) show_empty_fields(p);
        end = render_plain_line(p, at);
      } else {
        end = render_record(p, at);
      }
      out.advance(static_cast<size_t>(end - at));
    } else {
      char* start = p.spill.data();
      out.append(std::string_view(start, static_cast<size_t>(render_record(p, start) - start)));
    }
    ++file.line_count;
    end_of_output(s_, file, out);
    count_written_record(s_);
  }

  // One record, inline in the walk of its tree (see fill_fields).
  [[gnu::always_inline]] void record(DatabasePlan& p) {
    stop_if_interrupted(s_, interrupt_flag_);
    if (p.counted_key) {
      counted_key(p);
    } else {
      random_key(p);
    }
    if (p.run->keys != nullptr) {
      // A random key's code came with its uniqueness test.
      if (p.counted_key) {
        key_data(s_, *p.run, p.key.text());
      } else {
        key_data(s_, *p.run, p.key.text(), p.key_code);
      }
    }
    record_progress_step(s_);
    fill_fields(p);
    write(p);
    ++p.records;
    if (p.parent_key_tested && p.parent->key.length != 0) ++p.parent_count;
  }

  // Whether the child database gets a group of records under the parent's record.
  bool group(const DatabasePlan& child) {
    if (!child.group_by_condition) {
      return static_cast<uint32_t>(random_draw(random())) % 100 <= child.group_percent;
    }
    return test_condition(*child.db->pf_field, child.group_tested->text());
  }

  // The child groups of a record just made, depth first, without recursion.
  void children(DatabasePlan& top) {
    std::vector<ChildFrame>& stack = plans_.stack;
    stack.clear();
    stack.push_back(ChildFrame{&top, 0, nullptr, 0});
    while (!stack.empty()) {
      ChildFrame& frame = stack.back();
      if (frame.left > 0) {
        --frame.left;
        DatabasePlan& child = *frame.child;
        record(child);
        if (!child.children.empty()) stack.push_back(ChildFrame{&child, 0, nullptr, 0});
        continue;
      }
      if (frame.next_child == frame.parent->children.size()) {
        stack.pop_back();
        continue;
      }
      DatabasePlan& child = *frame.parent->children[frame.next_child++];
      if (!group(child)) continue;
      frame.left = child.group_lower;
      if (child.group_draws) {
        frame.left += child.group_span.apply(static_cast<uint32_t>(random_draw(random())));
      }
      frame.child = &child;
    }
  }

  Synthor& s_;
  RecordPlans& plans_;
  const volatile std::sig_atomic_t* interrupt_flag_;
};

}  // namespace

void make_plan_records(Synthor& s, RecordPlans& plans, const DB_DEF& top, uint32_t first,
                       uint32_t last) {
  DatabasePlan& plan = *plans.plans[static_cast<size_t>(top.position)];
  auto walk = [&](auto runner) {
    for (uint32_t i = first; i < last; ++i) {
      show_records_left(s, last - i);
      runner.tree(plan);
    }
  };
  if (plans.shows_empty) {
    walk(PlanRunner<true>(s, plans));
  } else {
    walk(PlanRunner<false>(s, plans));
  }
}

void finish_plans(Synthor& s, RecordPlans& plans) {
  for (auto& plan : plans.plans) {
    DatabasePlan& p = *plan;
    std::vector<FieldRun>& fields = s.generate.fields;
    p.run->record_count += static_cast<int64_t>(p.records);
    fields[p.key_position].value_count += static_cast<int64_t>(p.records);
    if (p.parent != nullptr) {
      // Untested, the parent's key is never empty: every record's PF-KEY carried it.
      uint64_t carried = p.parent_key_tested ? p.parent_count : p.records;
      fields[p.parent_position].value_count += static_cast<int64_t>(carried);
    }
    for (FieldOp& field : p.fields) {
      uint64_t made = field.count;
      if (field.tag == FieldTag::kFixed) {
        // Each record made it and its elements: it had a value where the value is not empty.
        for (uint32_t i = field.first; i < field.last; ++i) p.elements[i].uses += made;
        if (field.view->length == 0) made = 0;
      }
      fields[field.position].value_count += static_cast<int64_t>(made);
      field.count = 0;
    }
    for (ElementOp& element : p.elements) {
      auto& uses = s.datatypes.use_counts[static_cast<size_t>(std::max<int8_t>(element.use, 0))];
      if (element.use >= 0) uses += element.uses;
      element.uses = 0;
    }
    p.records = 0;
    p.parent_count = 0;
  }
}

}  // namespace synthor
