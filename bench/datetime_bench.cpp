// How fast DATETIME values are made on the record path: a parsed element with the current
// date and time lists and actions with large counts.
#include <benchmark/benchmark.h>

#include <string>

#include "app/driver.h"
#include "core/context.h"
#include "datatypes/registry.h"
#include "host/test_host.h"

namespace {

void BM_DateTimeValue(benchmark::State& state, const char* specification) {
  synthor::TestHost host;
  synthor::Synthor s(host);
  synthor::start_up(s);
  synthor::FieldSpec spec;
  spec.text = specification;
  synthor::field_data_syntax(s, spec);
  std::string out;
  for (auto _ : state) {
    synthor::specification_value(s, spec, 40, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_DateTimeValue, Plain, "DATETIME;YMD");
BENCHMARK_CAPTURE(BM_DateTimeValue, CurrentLists, "DATETIME;DATE&\" \"&TIME");
BENCHMARK_CAPTURE(BM_DateTimeValue, LargeCounts, "DATETIME;YMD&\" \"&HMS24;D-100000&S-9999999&W52");

}  // namespace
