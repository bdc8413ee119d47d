// How fast the values of one field are made: a parsed specification asked for a value per
// record, as the record generator asks it.
#include <benchmark/benchmark.h>

#include <string>

#include "core/context.h"
#include "language/settings_state.h"
#include "datatypes/registry.h"
#include "host/test_host.h"
#include "lists/choice_lists.h"

namespace {

void BM_SpecificationValue(benchmark::State& state, const char* text) {
  synthor::TestHost host;
  synthor::Synthor s(host);
  s.settings.project_title = "Order entry tests";
  synthor::choice_command(s, "@CHOICE,COLOURS,RED;GREEN;BLUE;\"Light Blue\";GREY;BLACK");
  synthor::FieldSpec spec;
  spec.text = text;
  synthor::field_data_syntax(s, spec);
  std::string value;
  for (auto _ : state) {
    synthor::specification_value(s, spec, 40, value);
    benchmark::DoNotOptimize(value.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SpecificationValue, choice_sequence, "CHOICE;;COLOURS;S;2");
BENCHMARK_CAPTURE(BM_SpecificationValue, choice_random, "CHOICE;;COLOURS;R");
BENCHMARK_CAPTURE(BM_SpecificationValue, choice_limited_random, "CHOICE;;COLOURS;R;3");
BENCHMARK_CAPTURE(BM_SpecificationValue, integer_filled, "INTEGER;8;1;99999;N;Z");
BENCHMARK_CAPTURE(BM_SpecificationValue, mixed,
                  "PROJECT;5+\"-\"+CHOICE;10;COLOURS;R;2+\"-\"+INTEGER;6;0;32767;H;S");

}  // namespace
