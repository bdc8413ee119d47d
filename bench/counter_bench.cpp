// Value requests of counter elements as the record path makes them: a COUNT element with a
// small and with a huge increment (the step costs the same), and a counter set of three
// counters stepped like an odometer.
#include <benchmark/benchmark.h>

#include <string>

#include "app/driver.h"
#include "core/context.h"
#include "core/text.h"
#include "datatypes/count_type.h"
#include "datatypes/registry.h"
#include "host/test_host.h"
#include "lists/counters.h"

namespace {

void add_counter(synthor::Synthor& s, const char* command) {
  std::string text = command;
  synthor::normalise_text(s, text, synthor::kNormaliseCutComment);
  synthor::count_command(s, text);
}

void value_requests(benchmark::State& state, const char* specification) {
  synthor::TestHost host;
  synthor::Synthor s(host);
  synthor::start_up(s);
  add_counter(s, "@COUNT, c1, NUMBER, 1, 1, 999999");
  add_counter(s, "@COUNT, c2, NUMBER, 0, -99, 99");
  add_counter(s, "@COUNT, c3, NUMBER, 0, 0, 9");
  std::string set = "@COUNTSET,SET,\"P\"&6;C1;N;Z;1&\"-\"&3;C2;N;S;-7&\"/\"&1;C3;N;Z;1";
  synthor::countset_command(s, set, synthor::check_counter_element);
  synthor::FieldSpec spec;
  spec.text = specification;
  synthor::field_data_syntax(s, spec);
  std::string value;
  for (auto _ : state) {
    synthor::specification_value(s, spec, 20, value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CountValue(benchmark::State& state) { value_requests(state, "COUNT;6;C1;N;Z;1"); }
BENCHMARK(BM_CountValue);

void BM_CountValueHugeIncrement(benchmark::State& state) {
  value_requests(state, "COUNT;6;C1;N;Z;2147483647");
}
BENCHMARK(BM_CountValueHugeIncrement);

void BM_CountSetValue(benchmark::State& state) { value_requests(state, "COUNTSET;;SET;I"); }
BENCHMARK(BM_CountSetValue);

}  // namespace
