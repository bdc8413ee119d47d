// How fast TABLE and TEXT elements give values once their field is parsed, and how many
// allocations a value costs there (the counter allocs_per_value, which should be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/driver.h"
#include "core/context.h"
#include "core/run_state.h"
#include "datatypes/registry.h"
#include "host/test_host.h"

namespace {

// Every allocation of the benchmark binary is counted here; operator new is global, so its
// count has to be too.
std::atomic<uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, which the compiler does not see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

// The test host without its console capture, which would grow with every spinner step.
class QuietHost : public synthor::TestHost {
 public:
  synthor::Stream& standard_error() override { return quiet_; }

 private:
  class Discard : public synthor::Stream {
   public:
    void write(std::string_view) override {}
    bool read_line(std::string&, size_t) override { return false; }
    int64_t tell() override { return 0; }
    bool seek(int64_t) override { return false; }
    bool close() override { return true; }
  } quiet_;
};

// Requests values of one specification; the first `warm_up` values fill the buffers.
void request_values(benchmark::State& state, synthor::Synthor& s, const std::string& text,
                    int warm_up) {
  synthor::FieldSpec spec{text, {}};
  synthor::field_data_syntax(s, spec);
  std::string value;
  for (int i = 0; i < warm_up; ++i) synthor::specification_value(s, spec, 40, value);
  uint64_t before = allocations.load();
  for (auto _ : state) {
    synthor::specification_value(s, spec, 40, value);
    benchmark::DoNotOptimize(value.data());
  }
  state.counters["allocs_per_value"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

void BM_TableValue(benchmark::State& state) {
  QuietHost host;
  std::string table = "SYNTHOR VERSION 1.01\n@TABLE NAME, WORDS\n@VALUE\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    table += "\"Value number " + std::to_string(i) + " of the table\"\n";
  }
  host.write_file("C:\\WORK\\WORDS.TBL", table);
  host.write_file("C:\\WORK\\DEF.DEF", "SYNTHOR VERSION 1.01\n@TABLE FILE, WORDS.TBL\n");
  synthor::Synthor s(host);
  synthor::start_up(s);
  synthor::load_parameters(s, "DEF.DEF");
  s.run.active_mode = synthor::kModeRun;
  request_values(state, s, "TABLE;;WORDS", static_cast<int>(2 * state.range(0)));
}
BENCHMARK(BM_TableValue)->Arg(1000)->Arg(100000);

void BM_TextValue(benchmark::State& state, const char* text) {
  QuietHost host;
  synthor::Synthor s(host);
  synthor::start_up(s);
  s.run.active_mode = synthor::kModeRun;
  request_values(state, s, text, 100);
}
BENCHMARK_CAPTURE(BM_TextValue, alpha, "TEXT;30;ALPHA;M");
BENCHMARK_CAPTURE(BM_TextValue, name, "TEXT;12;NAME;U");
BENCHMARK_CAPTURE(BM_TextValue, padded, "TEXT;30;\"abc\";U;\"-\"");

}  // namespace
