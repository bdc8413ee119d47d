/*
 * Prints the listings that the trace settings ask for, each tested on its own, so one run can give
 * several or none. program_run calls it after the counters are reset, so list_counters does not
 * see the steps made by the specification checks.
 */
#include "app/listings.h"

#include "core/context.h"
#include "core/status.h"
#include "lists/list_listings.h"
#include "paths/data_path.h"
#include "schema/database_detail.h"

namespace synthor {
namespace {

// Levels of the VALUELIST setting that choose a listing.
constexpr int32_t kTableMemoryLevel = 2;
constexpr int32_t kChoiceMemoryLevel = 64;
constexpr int32_t kCountMemoryLevel = 256;

}  // namespace

void print_listings(Synthor& s) {
  if (trace_wanted(s, kValueList, kChoiceMemoryLevel)) list_choices(s);
  if (trace_wanted(s, kValueList, kCountMemoryLevel)) list_counters(s);
  if (trace_wanted(s, kValueList, kTableMemoryLevel)) list_tables(s);
  if (trace_wanted(s, kShowSetting, kDataPathLevel)) list_data_path(s);
  if (trace_wanted(s, kLoadDatabase, kDatabaseDetailLevel)) list_database_detail(s);
}

}  // namespace synthor
