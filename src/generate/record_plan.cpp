#include "generate/record_plan.h"

#include <algorithm>
#include <cstring>

#include "core/context.h"
#include "core/file_state.h"
#include "core/status.h"
#include "datatypes/datatype_state.h"
#include "datatypes/registry.h"
#include "generate/conditions.h"
#include "generate/generate_state.h"
#include "generate/interrupts.h"
#include "generate/keys.h"
#include "generate/output_files.h"
#include "generate/output_types.h"
#include "core/byte_copy.h"
#include "generate/writer_support.h"
#include "host/cp437.h"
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

// A value slot of the scratch area with room for `limit` characters and one element more.
uint32_t add_slot(DatabasePlan& plan, uint32_t& used, uint32_t limit) {
  plan.slot_start.push_back(used);
  plan.slot_length.push_back(0);
  used += limit + kMaxElementWrite;
  return static_cast<uint32_t>(plan.slot_start.size() - 1);
}

// The most bytes a record can take: a field's bytes may each become three (UTF-8, or a
// doubled quote in CSV and SQL), with its quotes, its separator or a NULL.
uint32_t record_bytes(const DatabasePlan& plan) {
  uint32_t bytes = static_cast<uint32_t>(plan.insert_prefix.size()) + 3;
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

std::unique_ptr<DatabasePlan> compile_database(Synthor& s, const DB_DEF& db) {
  auto plan = std::make_unique<DatabasePlan>();
  plan->db = &db;
  plan->output_type = db.output_type;
  const FIELD_DEF& key = *db.key_field;
  plan->counted_key = key.counted;
  plan->key_size = static_cast<uint32_t>(std::max(key.size, 0));
  plan->key_position = static_cast<uint32_t>(key.position);
  plan->key_limit = value_limit(key.size);
  if (!key.counted) {
    auto [first, last] = compile_spec(s, *plan, key.data_spec, plan->key_limit);
    plan->key_first = first;
    plan->key_last = last;
  }
  plan->digits[sizeof plan->digits - 1] = '1';  // the first counted key
  plan->digit_count = 1;
  uint32_t used = std::max(plan->key_size, plan->key_limit) + kMaxElementWrite;

  std::vector<int64_t> slot_of(static_cast<size_t>(s.schema.field_count), -1);
  for (const auto& field : db.fields) {
    FieldOp op;
    op.position = static_cast<uint32_t>(field->position);
    switch (field->kind) {
      case kDataField: {
        op.limit = value_limit(field->size);
        op.slot = add_slot(*plan, used, op.limit);
        slot_of[field->position] = op.slot;
        plan->slot_fields.emplace_back(op.position, op.slot);
        auto [first, last] = compile_spec(s, *plan, field->data_spec, op.limit);
        op.first = first;
        op.last = last;
        op.tag = field->has_condition() ? FieldTag::kConditional : FieldTag::kData;
        op.percent = static_cast<uint32_t>(std::max(field->percent, 0));
        plan->fields.push_back(op);
        break;
      }
      case kSecondaryKeyField:
        op.tag = FieldTag::kPick;
        op.reference = static_cast<uint32_t>(field->ref_db->position);
        op.pick = static_cast<uint32_t>(plan->picks.size());
        plan->picks.emplace_back();
        plan->fields.push_back(op);
        break;
      case kPrimaryKeyField:
        plan->has_parent = true;
        plan->parent_position = static_cast<uint32_t>(field->position);
        break;
      default:
        break;
    }
  }
  // The second pass: the DATA fields with a condition, in definition order.
  for (uint32_t index = 0; index < plan->fields.size(); ++index) {
    if (plan->fields[index].tag != FieldTag::kConditional) continue;
    const FIELD_DEF* field = nullptr;
    for (const auto& candidate : db.fields) {
      if (static_cast<uint32_t>(candidate->position) == plan->fields[index].position) {
        field = candidate.get();
      }
    }
    ConditionOp condition;
    condition.field = index;
    condition.tested = static_cast<uint32_t>(slot_of[field->cond_field->position]);
    condition.definition = field;
    plan->conditions.push_back(condition);
  }
  for (const FIELD_DEF* field : db.output_order) {
    OutputOp op;
    switch (field->kind) {
      case kKeyField:
        op.source = OutputSource::kKey;
        op.width = output_width(field->size);
        break;
      case kPrimaryKeyField:
        op.source = OutputSource::kParentKey;
        op.reference = static_cast<uint32_t>(field->ref_db->position);
        op.width = output_width(field->ref_key->size);
        break;
      case kSecondaryKeyField:
        op.source = OutputSource::kPicked;
        op.reference = static_cast<uint32_t>(field->ref_db->position);
        op.width = output_width(field->ref_key->size);
        for (const FieldOp& pick : plan->fields) {
          if (pick.tag == FieldTag::kPick && pick.position == static_cast<uint32_t>(field->position)) {
            op.slot = pick.pick;
          }
        }
        break;
      default: {
        op.source = OutputSource::kValue;
        op.slot = static_cast<uint32_t>(slot_of[field->position]);
        op.width = output_width(field->size);
        for (const FieldOp& data : plan->fields) {
          if (data.position != static_cast<uint32_t>(field->position)) continue;
          op.trim = false;
          for (uint32_t i = data.first; i < data.last; ++i) {
            if (!free_of_white_space(plan->elements[i])) op.trim = true;
          }
        }
        break;
      }
    }
    plan->output.push_back(op);
  }
  for (const DB_ORDER_DEF& child : db.children) {
    plan->children.push_back(static_cast<uint32_t>(child.db->position));
  }
  if (plan->output_type == kSqlOutput) plan->insert_prefix = insert_prefix(db);
  plan->max_record = record_bytes(*plan);
  plan->spill.resize(plan->max_record);
  plan->scratch.assign(used, 0);
  return plan;
}

// A counted key starts where the database's run says (1, or in a shard the first record of
// its share or its number k) and steps by the run's step.
void start_counted_key(DatabasePlan& p) {
  p.counter = p.run->key_counter;
  p.step = p.run->key_step;
  std::string digits = std::to_string(p.counter);
  p.digit_count = static_cast<uint32_t>(digits.size());
  copy_bytes(p.digits + sizeof p.digits - p.digit_count, digits.data(), p.digit_count);
}

}  // namespace

void compile_plans(Synthor& s, RecordPlans& plans) {
  plans.plans.clear();
  for (const auto& db : s.schema.databases) plans.plans.push_back(compile_database(s, *db));
  for (auto& plan : plans.plans) {
    DatabaseRun& run = s.generate.databases[static_cast<size_t>(plan->db->position)];
    plan->run = &run;
    start_counted_key(*plan);
    plan->file = run.output;
    plan->out = &output_buffer(s, *run.output);
    const FIELD_DEF* link = plan->db->pf_field;
    if (link == nullptr) continue;
    DatabasePlan& parent = *plans.plans[static_cast<size_t>(link->ref_db->position)];
    plan->parent = &parent;
    if (link->cond_trigger == kNoCondition) continue;
    for (const auto& [position, slot] : parent.slot_fields) {
      if (position == static_cast<uint32_t>(link->cond_field->position)) plan->group_tested = slot;
    }
  }
}

namespace {

inline bool is_white(char c) { return c == ' ' || static_cast<unsigned char>(c - 9) < 5; }

// The text without white space at both ends, as the writers that trim write it.
inline std::string_view trimmed(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && is_white(text[start])) ++start;
  while (end > start && is_white(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// A value as CSV and SQL write it: each byte above 127 as its UTF-8 form, each `quote`
// doubled when one is given.
inline char* put_translated(char* at, std::string_view text, char quote) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 128) {
      std::string_view utf8 = cp437_to_utf8(byte);
      std::memcpy(at, utf8.data(), utf8.size());
      at += utf8.size();
      continue;
    }
    *at++ = c;
    if (c == quote && quote != 0) *at++ = c;
  }
  return at;
}

inline bool csv_quotes(std::string_view value) {
  if (value.empty() || value.front() == ' ' || value.back() == ' ' || value == "\\.") return true;
  for (char c : value) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

class PlanRunner {
 public:
  PlanRunner(Synthor& s, RecordPlans& plans) : s_(s), plans_(plans) {}

  // One record of a top-level database, then its child groups, depth first.
  void tree(DatabasePlan& top) {
    record(top);
    if (!top.children.empty()) children(top);
  }

 private:
  DatabasePlan& plan(uint32_t position) { return *plans_.plans[position]; }
  RunSettings& random() { return s_.settings; }

  uint32_t make_value(DatabasePlan& p, uint32_t first, uint32_t last, uint32_t limit, char* out) {
    ElementOp* elements = p.elements.data();
    return run_elements(s_, elements + first, elements + last, limit, out);
  }

  void counted_key(DatabasePlan& p) {
    if (p.digit_count > p.key_size || p.counter_wrapped) {
      counted_key_overflow(s_, *p.db->key_field, p.counter);
    }
    char* key = p.scratch.data();
    copy_bytes(key, p.digits + sizeof p.digits - p.digit_count, p.digit_count);
    fill_bytes(key + p.digit_count, ' ', p.key_size - p.digit_count);
    p.key_length = p.key_size;
    p.key_trimmed = p.digit_count;
    // The next number: its decimal digits step in place.
    uint32_t next = p.counter + p.step;
    bool wrapped = next < p.counter;
    p.counter = next;
    if (wrapped) {
      p.counter_wrapped = true;
      return;
    }
    char* end = p.digits + sizeof p.digits;
    char* at = end - 1;
    if (p.step != 1) {
      add_to_digits(p, p.step);
      return;
    }
    while (*at == '9') *at-- = '0';
    if (at < end - p.digit_count) {
      *at = '1';
      ++p.digit_count;
    } else {
      ++*at;
    }
  }

  // Adds `amount` to the decimal digits of the counted key, right-aligned in `digits`.
  static void add_to_digits(DatabasePlan& p, uint32_t amount) {
    char* at = p.digits + sizeof p.digits - 1;
    uint32_t carry = amount;
    for (uint32_t place = 0; carry != 0; ++place, --at) {
      uint32_t digit = (place < p.digit_count ? static_cast<uint32_t>(*at - '0') : 0) + carry % 10;
      carry /= 10;
      if (digit >= 10) {
        digit -= 10;
        ++carry;
      }
      *at = static_cast<char>('0' + digit);
      if (place >= p.digit_count) p.digit_count = place + 1;
    }
  }

  void random_key(DatabasePlan& p) {
    const KeyStore& store = *p.run->keys;
    for (int attempts = 1;;) {
      if (attempts > kMaxKeyAttempts) key_attempts_exhausted(s_);
      p.key_length = make_value(p, p.key_first, p.key_last, p.key_limit, p.scratch.data());
      ++attempts;
      // In a shard, only a key the shard takes counts.
      if (shard_takes_key(s_.generate.shard, p.key()) && !key_exists(s_, store, p.key())) break;
    }
    p.key_trimmed = 0;  // trimmed when written
  }

  std::string_view picked_key(const DatabasePlan& p, const OutputOp& op) {
    const PickSlot& pick = p.picks[op.slot];
    if (!pick.has_key) return std::string_view();
    return plan(op.reference).run->keys->key(pick.entry);
  }

  std::string_view output_text(const DatabasePlan& p, const OutputOp& op) {
    switch (op.source) {
      case OutputSource::kKey:
        return p.key();
      case OutputSource::kParentKey:
        return p.parent->key();
      case OutputSource::kPicked:
        return picked_key(p, op);
      default:
        return p.value(op.slot);
    }
  }

  // The text of an output field cut to its width and trimmed.
  std::string_view trimmed_text(const DatabasePlan& p, const OutputOp& op) {
    // A counted key is its digits.
    if (op.source == OutputSource::kKey && p.key_trimmed != 0) {
      return std::string_view(p.scratch.data(), std::min(p.key_trimmed, op.width));
    }
    if (op.source == OutputSource::kParentKey && p.parent->key_trimmed != 0) {
      return std::string_view(p.parent->scratch.data(), std::min(p.parent->key_trimmed, op.width));
    }
    std::string_view text = output_text(p, op);
    if (text.size() > op.width) text = text.substr(0, op.width);
    return op.trim ? trimmed(text) : text;
  }

  void pick(DatabasePlan& p, FieldOp& field) {
    PickSlot& pick = p.picks[field.pick];
    const KeyStore& store = *plan(field.reference).run->keys;
    uint32_t total = store.size();
    pick.has_key = total != 0;
    if (!pick.has_key) return;
    uint32_t r = static_cast<uint32_t>(random_draw(random()));
    if (r >= total) {
      if (pick.modulo.divisor != total) pick.modulo = DrawModulo::of(total);
      r = pick.modulo.apply(r);
    }
    pick.entry = r;
    if (!store.key(r).empty()) ++field.count;
  }

  void fill_fields(DatabasePlan& p) {
    for (FieldOp& field : p.fields) {
      switch (field.tag) {
        case FieldTag::kData: {
          uint32_t length = 0;
          if (static_cast<uint32_t>(random_draw(random())) % 100 <= field.percent) {
            length = make_value(p, field.first, field.last, field.limit, p.slot(field.slot));
          }
          p.slot_length[field.slot] = length;
          field.count += length != 0;
          break;
        }
        case FieldTag::kConditional:
          p.slot_length[field.slot] = 0;
          break;
        case FieldTag::kPick:
          pick(p, field);
          break;
      }
    }
    for (const ConditionOp& condition : p.conditions) {
      if (!test_condition(*condition.definition, p.value(condition.tested))) continue;
      FieldOp& field = p.fields[condition.field];
      uint32_t length = make_value(p, field.first, field.last, field.limit, p.slot(field.slot));
      p.slot_length[field.slot] = length;
      field.count += length != 0;
    }
  }

  // The record's line, as the writer of its output type gives it.
  char* render(DatabasePlan& p, char* at) {
    switch (p.output_type) {
      case kCommaOutput: {
        bool first = true;
        for (const OutputOp& op : p.output) {
          std::string_view value = trimmed_text(p, op);
          if (!first) *at++ = ',';
          *at++ = '"';
          copy_bytes(at, value.data(), value.size());
          at += value.size();
          *at++ = '"';
          first = false;
        }
        *at++ = '\n';
        return at;
      }
      case kFixedOutput:
        for (const OutputOp& op : p.output) {
          std::string_view text = output_text(p, op);
          size_t length = std::min<size_t>(text.size(), op.width);
          copy_bytes(at, text.data(), length);
          fill_bytes(at + length, ' ', op.width - length);
          at += op.width;
        }
        *at++ = '\n';
        return at;
      case kCsvOutput: {
        bool first = true;
        for (const OutputOp& op : p.output) {
          if (!first) *at++ = ',';
          first = false;
          if (op.source == OutputSource::kPicked && !p.picks[op.slot].has_key) continue;
          std::string_view value = trimmed_text(p, op);
          if (csv_quotes(value)) {
            *at++ = '"';
            at = put_translated(at, value, '"');
            *at++ = '"';
          } else {
            at = put_translated(at, value, 0);
          }
        }
        *at++ = '\r';
        *at++ = '\n';
        return at;
      }
      default: {  // SQL
        copy_bytes(at, p.insert_prefix.data(), p.insert_prefix.size());
        at += p.insert_prefix.size();
        bool first = true;
        for (const OutputOp& op : p.output) {
          if (!first) *at++ = ',';
          first = false;
          if (op.source == OutputSource::kPicked && !p.picks[op.slot].has_key) {
            std::memcpy(at, "NULL", 4);
            at += 4;
            continue;
          }
          *at++ = '\'';
          at = put_translated(at, trimmed_text(p, op), '\'');
          *at++ = '\'';
        }
        std::memcpy(at, ");\n", 3);
        return at + 3;
      }
    }
  }

  void write(DatabasePlan& p) {
    FILE_DEF& file = *p.file;
    OutputBuffer& out = *p.out;
    guard_free_space(s_, file, out);
    if (char* at = out.room(p.max_record)) {
      out.advance(static_cast<size_t>(render(p, at) - at));
    } else {
      char* start = p.spill.data();
      out.append(std::string_view(start, static_cast<size_t>(render(p, start) - start)));
    }
    ++file.line_count;
    end_of_output(s_, file, out);
    if (p.output_type == kCommaOutput) s_.generate.first_field = true;
    count_written_record(s_);
  }

  void record(DatabasePlan& p) {
    stop_if_interrupted(s_);
    if (p.counted_key) {
      counted_key(p);
    } else {
      random_key(p);
    }
    if (p.run->keys != nullptr) key_data(s_, *p.run, p.key());
    show_progress(s_, false);
    fill_fields(p);
    write(p);
    ++p.records;
    if (p.parent != nullptr && p.parent->key_length != 0) ++p.parent_count;
  }

  // Whether the child database gets a group of records under the parent's record.
  bool group(DatabasePlan& parent, const DatabasePlan& child) {
    const FIELD_DEF& link = *child.db->pf_field;
    if (link.cond_trigger == kNoCondition) {
      return static_cast<uint32_t>(random_draw(random())) % 100 <=
             static_cast<uint32_t>(link.percent);
    }
    return test_condition(link, parent.value(child.group_tested));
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
      DatabasePlan& child = plan(frame.parent->children[frame.next_child++]);
      if (!group(*frame.parent, child)) continue;
      const FIELD_DEF& link = *child.db->pf_field;
      frame.left = static_cast<uint32_t>(random_between(random(), link.min, link.max));
      frame.child = &child;
    }
  }

  Synthor& s_;
  RecordPlans& plans_;
};

}  // namespace

void make_plan_records(Synthor& s, RecordPlans& plans, const DB_DEF& top) {
  PlanRunner(s, plans).tree(*plans.plans[static_cast<size_t>(top.position)]);
}

void finish_plans(Synthor& s, RecordPlans& plans) {
  for (auto& plan : plans.plans) {
    DatabasePlan& p = *plan;
    std::vector<FieldRun>& fields = s.generate.fields;
    p.run->record_count += static_cast<int32_t>(p.records);
    fields[p.key_position].value_count += static_cast<int32_t>(p.records);
    if (p.parent != nullptr) fields[p.parent_position].value_count += static_cast<int32_t>(p.parent_count);
    for (FieldOp& field : p.fields) {
      fields[field.position].value_count += static_cast<int32_t>(field.count);
      field.count = 0;
    }
    for (ElementOp& element : p.elements) {
      auto& uses = s.datatypes.use_counts[static_cast<size_t>(std::max<int8_t>(element.use, 0))];
      if (element.use >= 0) uses = static_cast<std::decay_t<decltype(uses)>>(uses + element.uses);
      element.uses = 0;
    }
    p.records = 0;
    p.parent_count = 0;
  }
}

}  // namespace synthor
