/*
 * Turns a sequence of requests into CSV text appended to the output file's buffer. The count of
 * fields written lives in that buffer between calls, so a record's fields must come between its
 * begin and end requests.
 */
#include "generate/csv_writer.h"

#include "generate/output_files.h"
#include "generate/output_types.h"
#include "generate/value_quoting.h"
#include "generate/writer_support.h"

namespace synthor {

std::string_view csv_writer(Synthor& s, FILE_DEF* output, FieldText text, int request) {
  // A non-null answer ends the call here, before output is dereferenced.
  if (const char* answer = writer_answer("CSV", output, request)) return answer;
  OutputBuffer& out = output_buffer(s, *output);
  switch (request) {
    case kBeginRecord:
      guard_free_space(s, *output, out);
      out.fields_written = 0;
      break;
    case kField: {
      // Counted even without a key, so the column keeps its place: 1, 7, no key and an empty value
      // give 1,7,,"".
      if (++out.fields_written > 1) out.put(',');
      if (!text.no_key) put_csv_value(out, trim_view(text.value));
      break;
    }
    case kEndRecord:
      out.append("\r\n");
      ++output->line_count;
      out.fields_written = 0;
      end_of_output(s, *output, out);
      break;
    case kBeginFile: {
      // A file opened without its database ends the run here with an internal error, before any
      // header text is appended.
      const DB_DEF& db = output_database(s, out, "csv_writer");
      for (size_t i = 0; i < db.output_order.size(); ++i) {
        if (i > 0) out.put(',');
        put_csv_value(out, db.output_order[i]->name);
      }
      out.append("\r\n");
      ++output->line_count;
      out.fields_written = 0;
      end_of_output(s, *output, out);
      break;
    }
    default:  // end file: nothing to write
      break;
  }
  return "";
}

}  // namespace synthor
