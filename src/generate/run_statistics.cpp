/*
 * Writes a statistics block to a channel: a title, then for each database that the walk visits its
 * name, its record count, one line per field and a rule of dashes. The counts are read from the
 * generate state, where a database's or field's own position is the index. The lines after the
 * title go through one printing helper that also advances the channel's line count, so the count
 * keeps up with the text.
 */
#include "generate/run_statistics.h"

#include <cstdarg>
#include <string>

#include "core/context.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/print.h"
#include "core/titles.h"
#include "generate/generate_state.h"
#include "schema/database_walk.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

std::string count_text(int64_t number) { return comma_number(static_cast<uint64_t>(number)); }

// One line on a channel of the caller's choice, counted on that channel.
void channel_print(FILE_DEF& channel, const char* format, ...) SYNTHOR_PRINTF(2, 3);
// Adds one to the line count per call, whatever the text holds, so each format must end exactly
// one line.
void channel_print(FILE_DEF& channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  channel.stream->write(vformat(format, args));
  va_end(args);
  ++channel.line_count;
}

void field_count(FILE_DEF& channel, const FIELD_DEF& field, const GenerateState& g) {
  int64_t count = g.fields[static_cast<size_t>(field.position)].value_count;
  channel_print(channel, "    Field: %10s %s\n", count_text(count).c_str(), field.name.c_str());
}

// Splits the fields between the two passes of print_statistics: a data field with a condition
// waits for the second pass, any other field goes in the first. The passes test opposite results,
// so each field is printed once.
bool conditional_data(const FIELD_DEF& field) {
  return field.kind == kDataField && field.has_condition();
}

}  // namespace

void print_statistics(Synthor& s, FILE_DEF& channel) {
  // The title goes straight to the stream, past channel_print, so the number title_line returns is
  // added here.
  channel.line_count +=
      static_cast<uint32_t>(title_line(s, *channel.stream, "Data Base Statistics", 2));
  walk_databases(s.schema, [&](const DB_DEF& db, int) {
    channel_print(channel, "Database : %s\n", db.name.c_str());
    int64_t records = s.generate.databases[static_cast<size_t>(db.position)].record_count;
    channel_print(channel, "  Records: %s\n", count_text(records).c_str());
    for (const auto& field : db.fields) {
      if (!conditional_data(*field)) field_count(channel, *field, s.generate);
    }
    for (const auto& field : db.fields) {
      if (conditional_data(*field)) field_count(channel, *field, s.generate);
    }
    channel_print(channel, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
  });
}

}  // namespace synthor
