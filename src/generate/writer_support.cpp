/*
 * Turns the buffer's database pointer into a reference, relying on end_run not to return when it
 * is null.
 */
#include "generate/writer_support.h"

#include "core/context.h"
#include "core/errors.h"

namespace synthor {

const DB_DEF& output_database(Synthor& s, const OutputBuffer& out, std::string_view writer) {
  if (out.database == nullptr) {
    internal_error(s, writer);
    end_run(s, kLevelInternal);
  }
  return *out.database;
}

}  // namespace synthor
