// How fast definitions load: line normalisation, and a whole definition file read, split
// into commands, macro-expanded and dispatched.
#include <benchmark/benchmark.h>

#include <string>

#include "app/driver.h"
#include "core/context.h"
#include "core/text.h"
#include "host/test_host.h"

namespace {

void BM_NormaliseLine(benchmark::State& state) {
  synthor::TestHost host;
  synthor::Synthor s(host);
  const std::string line =
      "@Field Data, ORDERS, Customer_Name, 30, \"Light Blue\" + CHOICE;;COLOURS;S";
  for (auto _ : state) {
    // Normalising edits the string in place, so each pass starts from a fresh copy, and the time
    // of that copy is measured too.
    std::string text = line;
    synthor::normalise_text(s, text, synthor::kNormalisePlain);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_NormaliseLine);

void BM_LoadDefinition(benchmark::State& state) {
  synthor::TestHost host;
  std::string definition = "SYNTHOR VERSION 1.01\n@PROCESS, SYNTAX\n@MACRO, BASE, 100\n";
  // With 10000 lines, i % 50 gives the names M0 to M49 200 times each, so all but the first 50
  // lines define a name again.
  for (int64_t i = 0; i < state.range(0); ++i) {
    definition += "@MACRO, M" + std::to_string(i % 50) + ", \"value <BASE>\" @* comment\n";
  }
  host.write_file("C:\\WORK\\BIG.DEF", definition);
  for (auto _ : state) {
    int code = synthor::run_synthor(host, {"SYNTHOR", "BIG.DEF"});
    if (code != 0) state.SkipWithError("load failed");
  }
  // Items are the generated macro lines; the three opening lines are loaded in each run but not
  // counted.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadDefinition)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
