// How fast records reach a real file through write_output, in each output type: the field
// text, the writer, the write buffer, the free-space guard and the progress count, on the
// real host. The values are made beforehand, so only the output path is measured.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/driver.h"
#include "core/context.h"
#include "generate/output_files.h"
#include "generate/output_types.h"
#include "host/posix_host.h"
#include "schema/schema_state.h"

namespace {

namespace fs = std::filesystem;

// Sends standard error (the progress count every 17th record) to /dev/null while it lives.
class QuietErrors {
 public:
  QuietErrors() : saved_(::dup(STDERR_FILENO)) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietErrors() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }

 private:
  int saved_;
};

struct Field {
  int32_t width;
  std::vector<std::string> values;
};

// Eight fields of an order record, about 100 characters in FIXEDLENGTH.
std::vector<Field> order_fields() {
  std::vector<Field> fields = {
      {8, {}},
      {20, {"Anna Smith", "Bob Jones", "Carla Dominguez-Ruiz", "Dev"}},
      {15, {"New York", "Springfield", "Rio de Janeiro", "Oslo", "Hamburg"}},
      {10, {"2026.01.01", "2025.12.31", "1999.07.04"}},
      {9, {"12.50", "1234.99", "7", "100000.00"}},
      {2, {"NY", "MA", "RJ", "OS"}},
      {30, {"Light Blue", "   padded value   ", "A value that is cut at thirty characters"}},
      {6, {"A", "BB", "CCC"}},
  };
  for (int i = 0; i < 997; ++i) fields[0].values.push_back(std::to_string(10000000 + i * 7919));
  return fields;
}

void write_file(benchmark::State& state, int32_t type) {
  std::string pattern = (fs::temp_directory_path() / "synthor-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string name = pattern + "/" + synthor::output_types()[type].name + ".DAT";
  const int64_t records = state.range(0);
  // A thousand records of values, used in turn.
  constexpr size_t kKinds = 1000;
  std::vector<std::vector<std::pair<int32_t, std::string_view>>> kinds(kKinds);
  const std::vector<Field> fields = order_fields();
  // The database of the file, for the writers that name its fields.
  synthor::DB_DEF db;
  db.name = "ORDERS";
  for (const Field& field : fields) {
    auto& made = db.fields.emplace_back(std::make_unique<synthor::FIELD_DEF>());
    made->kind = synthor::kDataField;
    made->name = "FIELD_" + std::to_string(db.fields.size());
    made->size = field.width;
    db.output_order.push_back(made.get());
  }
  for (size_t k = 0; k < kKinds; ++k) {
    for (const Field& field : fields) {
      kinds[k].emplace_back(field.width, field.values[k % field.values.size()]);
    }
  }
  QuietErrors quiet;
  synthor::PosixHost host("synthor_bench");
  synthor::Synthor s(host);
  synthor::start_up(s);
  uint64_t bytes = 0;
  for (auto _ : state) {
    synthor::FILE_DEF& file = synthor::open_output_file(s, name, &db);
    synthor::write_output(s, type, &file, 0, synthor::kBeginFile, "");
    size_t kind = 0;
    for (int64_t n = 0; n < records; ++n) {
      synthor::write_output(s, type, &file, 0, synthor::kBeginRecord, "");
      for (const auto& [width, value] : kinds[kind]) {
        synthor::write_output(s, type, &file, width, synthor::kField, value);
      }
      synthor::write_output(s, type, &file, 0, synthor::kEndRecord, "");
      if (++kind == kKinds) kind = 0;
    }
    synthor::write_output(s, type, &file, 0, synthor::kEndFile, "");
    synthor::close_output_file(s, file);
    state.PauseTiming();
    bytes += fs::file_size(name);
    fs::remove(name);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * records);
  fs::remove_all(pattern);
}

void BM_WriteComma(benchmark::State& state) { write_file(state, 0); }
void BM_WriteFixedLength(benchmark::State& state) { write_file(state, 1); }
void BM_WriteCsv(benchmark::State& state) { write_file(state, 2); }
void BM_WriteSql(benchmark::State& state) { write_file(state, 3); }

// 3,000,000 records: about 300 MB a file.
BENCHMARK(BM_WriteComma)->Arg(3000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFixedLength)->Arg(3000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv)->Arg(3000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSql)->Arg(3000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
