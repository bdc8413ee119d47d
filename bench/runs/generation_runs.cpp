// Whole runs of the built program on the shop example and on generated definitions of typical
// shapes, timed from outside: records per second, megabytes per second and peak memory of
// each run; the time and memory per random key at five sizes; and two yardsticks measured
// between the runs of the shop: a plain loop that formats six numbers a record with
// std::to_chars, and the limit of the machine, the same bytes as ready 100-byte lines through
// a 1 MiB stdio buffer. Then the scaling of SYNTHOR_SHARDS=n on the shop scaled to about 50
// million records, beside the limit of as many writers, in the temporary folder and on a
// memory file system. With SYNTHOR_BENCH_BEFORE naming an earlier build, each shape and key
// size is run by both in turn, so that one run compares them on the same machine.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time of the run
  uint64_t records = 0;
  uint64_t bytes = 0;
  double peak_mb = 0;
};

// The shop example of examples/shop, its customers scaled from 40: about 11.5 records a
// customer (1 to 5 orders, each with 1 to 4 lines), and 25 products.
constexpr uint32_t kShopCustomers = 440000;  // about 5.07 million records
constexpr uint32_t kShopLikeCustomers = 148000;  // about 1.7 million records

std::string read_text(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the example's files into `folder`, with the scaled schema and the output type;
// returns the name of the definition file.
std::string write_shop(const fs::path& folder, uint32_t customers, const std::string& type) {
  const fs::path examples = fs::path(SYNTHOR_EXAMPLES_DIR) / "shop";
  std::string schema = read_text(examples / "schema.def");
  const std::string generate = "@GENERATE, CUSTOMER, 40";
  size_t at = schema.find(generate);
  if (at == std::string::npos) {
    std::fprintf(stderr, "no \"%s\" in %s\n", generate.c_str(),
                 (examples / "schema.def").c_str());
    std::exit(1);
  }
  schema.replace(at, generate.size(), "@GENERATE, CUSTOMER, " + std::to_string(customers));
  std::ofstream(folder / "schema.def", std::ios::binary) << schema;
  fs::copy_file(examples / "cities.tbl", folder / "cities.tbl",
                fs::copy_options::overwrite_existing);
  std::ofstream(folder / "run.def", std::ios::binary)
      << "SYNTHOR VERSION 1.01\n@MACRO, OUTPUT, " << type << "\n@MACRO, EXT, DAT\n"
      << "@INCLUDE FILE, schema.def\n";
  return "run.def";
}

// Twenty INTEGER fields a record.
std::string integers(uint32_t records) {
  std::ostringstream d;
  d << "SYNTHOR VERSION 1.01\n@RANDOMSEED, 5\n@DATABASE, N, N.DAT, COMMA, REPLACE\n"
       "@FIELD KEY, K, 8, KEYCOUNT\n";
  for (int i = 1; i <= 20; ++i) {
    d << "@FIELD DATA, I" << i << ", 100, 6, INTEGER;;" << i << ";" << 1000 * i + 999 << ";N\n";
  }
  d << "@GENERATE, N, " << records << "\n";
  return d.str();
}

// Six CHOICE and two TABLE fields a record; writes the table file.
std::string choices_and_tables(const fs::path& folder, uint32_t records) {
  std::ofstream table(folder / "words.tbl", std::ios::binary);
  table << "SYNTHOR VERSION 1.01\n@TABLE NAME, WORDS\n@VALUE\n";
  for (int i = 0; i < 40; ++i) table << "\"Word number " << i << "\"\n";
  table.close();
  std::ostringstream d;
  d << "SYNTHOR VERSION 1.01\n@RANDOMSEED, 6\n@TABLE FILE, words.tbl\n"
       "@CHOICE, COLOUR, RED; GREEN; BLUE; \"Light Blue\"; YELLOW; BLACK; WHITE\n"
       "@CHOICE, SIZE, S; M; L; XL\n"
       "@DATABASE, C, C.DAT, COMMA, REPLACE\n@FIELD KEY, K, 8, KEYCOUNT\n"
       "@FIELD DATA, C1, 100, 10, CHOICE;;COLOUR;R\n"
       "@FIELD DATA, C2, 100, 10, CHOICE;;COLOUR;S\n"
       "@FIELD DATA, C3, 100, 2, CHOICE;;SIZE;R\n"
       "@FIELD DATA, C4, 100, 2, CHOICE;;SIZE;R;2\n"
       "@FIELD DATA, C5, 100, 10, CHOICE;;COLOUR;C\n"
       "@FIELD DATA, C6, 100, 10, CHOICE;;COLOUR;S;3\n"
       "@FIELD DATA, T1, 100, 14, TABLE;;WORDS\n"
       "@FIELD DATA, T2, 100, 14, TABLE;;WORDS;2\n"
       "@GENERATE, C, "
    << records << "\n";
  return d.str();
}

// Random unique keys, then records that pick two of them each.
std::string picks(uint32_t records) {
  std::ostringstream d;
  d << "SYNTHOR VERSION 1.01\n@RANDOMSEED, 7\n"
       "@DATABASE, A, A.DAT, COMMA, REPLACE\n@FIELD KEY, K, 12, TEXT;12;ALPHANUM;U\n"
       "@FIELD DATA, D, 100, 1, \"a\"\n"
       "@DATABASE, B, B.DAT, COMMA, REPLACE\n@FIELD KEY, K, 8, KEYCOUNT\n"
       "@FIELD SF-KEY, P1, A;K\n@FIELD SF-KEY, P2, A;K\n"
       "@GENERATE, A, "
    << records << "\n@GENERATE, B, " << records << "\n";
  return d.str();
}

// Unique random keys of 3 to 12 letters and digits, and one small field. Its 46,656 keys of 3
// characters run out early, so the share of attempts that make a key already made grows
// with the count: 2.4% at 200,000 keys, 11.8% at 4,000,000.
constexpr const char* kTextKeys = "12, TEXT;12;ALPHANUM;U";
// Keys of 10 digits (two draws, 2^30 keys), which seldom come again at any of the sizes.
constexpr const char* kDigitKeys = "10, INTEGER;5;0;32767;N;Z+INTEGER;5;0;32767;N;Z";

std::string random_keys(uint32_t records, const char* key = kTextKeys) {
  std::ostringstream d;
  d << "SYNTHOR VERSION 1.01\n"
       "@RANDOMSEED, 99\n"
       "@DATABASE, ITEM, item.dat, FIXEDLENGTH, REPLACE\n"
       "@FIELD KEY, ITEM_NO, "
    << key
    << "\n"
       "@FIELD DATA, FLAG, 100, 1, \"Y\"\n"
       "@GENERATE, ITEM, "
    << records << "\n";
  return d.str();
}

bool is_output(const fs::path& path) {
  std::string extension = path.extension().string();
  return extension == ".DAT" || extension == ".dat";
}

// The program to run: the one built with the benchmark, unless SYNTHOR_BENCH_BINARY names
// another (to measure an older build with the same runs).
const char* binary() {
  const char* other = std::getenv("SYNTHOR_BENCH_BINARY");
  return other != nullptr && *other != '\0' ? other : SYNTHOR_BINARY;
}

// An earlier build to measure beside it, run for run, when SYNTHOR_BENCH_BEFORE names one.
const char* before_binary() {
  const char* before = std::getenv("SYNTHOR_BENCH_BEFORE");
  return before != nullptr && *before != '\0' ? before : nullptr;
}

// One run of `definition` in `folder` by `program`, whose files are in place; with `shards`,
// the variable `shard_variable` (SYNTHOR_SHARDS or SYNTHOR_SHARD) set to it.
Result run(const fs::path& folder, const std::string& definition, const char* shards = nullptr,
           const char* program = binary(), const char* shard_variable = "SYNTHOR_SHARDS") {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (shards != nullptr) ::setenv(shard_variable, shards, 1);
    int out = ::open("summary.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(program, program, definition.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  Result result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  result.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "run in %s failed (status %d)\n", folder.c_str(), status);
    std::exit(1);
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (is_output(entry.path())) result.bytes += entry.file_size();
  }
  std::ifstream summary(folder / "summary.txt");
  std::string line;
  while (std::getline(summary, line)) {
    if (line.find("Records Created") == std::string::npos) continue;
    std::string digits;
    for (char c : line.substr(0, line.find(' '))) {
      if (c != ',') digits += c;
    }
    result.records = std::stoull(digits);
  }
  return result;
}

double mb_per_second(uint64_t bytes, double seconds) {
  return static_cast<double>(bytes) / 1e6 / seconds;
}

void print(const char* name, const Result& r) {
  double mb = static_cast<double>(r.bytes) / 1e6;
  std::printf("%-34s %9llu records %7.1f MB %6.2f s (cpu %5.2f s) %9.0f rec/s %7.1f MB/s"
              "  peak %6.1f MB\n",
              name, static_cast<unsigned long long>(r.records), mb, r.seconds, r.cpu_seconds,
              static_cast<double>(r.records) / r.seconds, mb / r.seconds, r.peak_mb);
}

// A fresh folder.
fs::path fresh(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A definition written into a fresh folder by `write`, run `times` times by the program (and,
// in turn, by the earlier build); the fastest run of each counts, since the others measured
// the machine's other work as well.
struct Measured {
  Result now;
  Result before;  // records 0 when no earlier build is measured
};

Measured best_runs(const fs::path& folder,
                   const std::function<std::string(const fs::path&)>& write, int times = 3) {
  Measured best;
  for (int i = 0; i < times; ++i) {
    for (const char* program : {binary(), before_binary()}) {
      if (program == nullptr) continue;
      std::string definition = write(fresh(folder));
      Result r = run(folder, definition, nullptr, program);
      Result& kept = program == binary() ? best.now : best.before;
      if (i == 0 || r.seconds < kept.seconds) kept = r;
    }
  }
  fs::remove_all(folder);
  return best;
}

// Keeps the faster of each build's runs: `one`'s where it is the first round or faster.
void keep_fastest(Measured& best, const Measured& one, bool first) {
  if (first || one.now.seconds < best.now.seconds) best.now = one.now;
  if (first || (one.before.records != 0 && one.before.seconds < best.before.seconds)) {
    best.before = one.before;
  }
}

// Definitions measured side by side: each round runs each of them once (and the earlier
// build after it), so that a slow stretch of the machine falls on all of them alike; the
// fastest of `times` rounds counts for each. For figures set against each other.
std::vector<Measured> interleaved_runs(
    const fs::path& folder,
    const std::vector<std::function<std::string(const fs::path&)>>& writers, int times) {
  std::vector<Measured> best(writers.size());
  for (int i = 0; i < times; ++i) {
    for (size_t w = 0; w < writers.size(); ++w) {
      keep_fastest(best[w], best_runs(folder, writers[w], 1), i == 0);
    }
  }
  return best;
}

// A shape's line, and the earlier build's beneath it with how many times as fast it is now.
void print(const char* name, const Measured& m) {
  print(name, m.now);
  if (m.before.records == 0) return;
  print("  before", m.before);
  std::printf("%-34s %.2f times as fast\n", "", m.before.seconds / m.now.seconds);
}

std::function<std::string(const fs::path&)> text_definition(std::string text) {
  return [text](const fs::path& folder) {
    std::ofstream(folder / "def.def", std::ios::binary) << text;
    return std::string("def.def");
  };
}

// The same number of bytes as pre-made 100-byte lines through a 1 MiB stdio buffer.
double limit_mb_per_second(const fs::path& folder, uint64_t bytes) {
  fs::create_directories(folder);
  fs::path name = folder / "limit.dat";
  std::string line(99, 'x');
  line += '\n';
  auto start = std::chrono::steady_clock::now();
  FILE* file = std::fopen(name.c_str(), "wb");
  std::vector<char> buffer(1 << 20);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  for (uint64_t written = 0; written < bytes; written += line.size()) {
    std::fwrite(line.data(), 1, line.size(), file);
  }
  std::fclose(file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove(name);
  return mb_per_second(bytes, seconds);
}

// A hand-written generator as the yardstick of formatting: a linear congruential generator
// and std::to_chars, six numbers a record in 80-byte lines, through a 1 MiB stdio buffer.
double to_chars_loop_mb_per_second(const fs::path& folder, uint64_t records) {
  fs::create_directories(folder);
  fs::path name = folder / "loop.dat";
  auto start = std::chrono::steady_clock::now();
  FILE* file = std::fopen(name.c_str(), "wb");
  std::vector<char> buffer(1 << 20);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  uint32_t state = 1;
  uint64_t bytes = 0;
  char line[96];
  for (uint64_t record = 1; record <= records; ++record) {
    char* at = std::to_chars(line, line + 20, record).ptr;
    for (int field = 0; field < 5; ++field) {
      state = state * 22695477u + 1u;
      *at++ = ',';
      at = std::to_chars(at, at + 12, (state >> 16) & 0x7FFF).ptr;
    }
    size_t length = static_cast<size_t>(at - line);
    std::memset(at, ' ', 79 - length);
    line[79] = '\n';
    std::fwrite(line, 1, 80, file);
    bytes += 80;
  }
  std::fclose(file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove(name);
  return mb_per_second(bytes, seconds);
}

}  // namespace

// The same number of bytes written by `writers` processes at once, each its share as ready
// 100-byte lines through a 1 MiB stdio buffer: the limit of the machine for that many writers.
double parallel_limit_mb_per_second(const fs::path& folder, uint64_t bytes, int writers) {
  fs::create_directories(folder);
  std::string line(99, 'x');
  line += '\n';
  auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      fs::path name = folder / ("limit-" + std::to_string(w) + ".dat");
      FILE* file = std::fopen(name.c_str(), "wb");
      std::vector<char> buffer(1 << 20);
      std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
      for (uint64_t written = 0; written < bytes / writers; written += line.size()) {
        std::fwrite(line.data(), 1, line.size(), file);
      }
      ::_exit(std::fclose(file) == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int w = 0; w < writers; ++w) fs::remove(folder / ("limit-" + std::to_string(w) + ".dat"));
  return mb_per_second(bytes, seconds);
}

// The shop scaled to about 50 million records (its customer numbers widened to 8 digits),
// made by SYNTHOR_SHARDS=n for n = 1, 2, 4, 8 and all cores in `base`. Each of those runs
// comes right after shard 1 of n run alone (SYNTHOR_SHARD=1/n), the one shard its
// throughput is compared with, and before the limit of n writers writing the same bytes
// there. The machine may be doing other work: each figure is the fastest of `times` runs.
constexpr uint32_t kBigShopCustomers = 4400000;
constexpr uint64_t kBigShopBytes = uint64_t{2300} << 20;  // its files, with room to spare

void shard_scaling(const fs::path& base, const char* where, int times) {
  fs::path folder = base / "shards";
  auto write_big = [&] {
    std::string definition = write_shop(fresh(folder), kBigShopCustomers, "COMMA");
    std::string schema = read_text(folder / "schema.def");
    const std::string key = "@FIELD KEY, CUST_NO, 6, KEYCOUNT";
    schema.replace(schema.find(key), key.size(), "@FIELD KEY, CUST_NO, 8, KEYCOUNT");
    std::ofstream(folder / "schema.def", std::ios::binary) << schema;
    return definition;
  };
  int cores = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
  std::vector<int> counts = {1, 2, 4, 8};
  if (cores > 8) counts.push_back(cores);
  std::printf("\nSYNTHOR_SHARDS=n on the shop of %u customers (COMMA; fastest of %d runs each),"
              "\nwritten to %s (%s)\n",
              kBigShopCustomers, times, base.c_str(), where);
  std::printf("%5s %11s %8s %11s %9s %10s %10s %9s %10s %9s %8s\n", "n", "records", "seconds",
              "records/s", "MB/s", "one alone", "vs n x it", "vs n x 1", "limit MB/s", "of limit",
              "peak MB");
  double one = 0;
  for (int n : counts) {
    Result best;
    double alone = 0;
    double limit = 0;
    for (int i = 0; i < times; ++i) {
      std::string first = "1/" + std::to_string(n);
      Result shard = run(folder, write_big(), first.c_str(), binary(), "SYNTHOR_SHARD");
      alone = std::max(alone, mb_per_second(shard.bytes, shard.seconds));
      std::string definition = write_big();
      std::string shards = std::to_string(n);
      Result r = run(folder, definition, shards.c_str());
      fresh(folder);  // the files go before the limit is measured
      double l = parallel_limit_mb_per_second(folder, r.bytes, n);
      if (i == 0 || r.seconds < best.seconds) best = r;
      limit = std::max(limit, l);
    }
    double rate = mb_per_second(best.bytes, best.seconds);
    if (n == 1) one = rate;
    std::printf("%5d %11llu %8.2f %11.0f %9.1f %10.1f %10.2f %9.2f %10.1f %8.0f%% %8.1f\n", n,
                static_cast<unsigned long long>(best.records), best.seconds,
                static_cast<double>(best.records) / best.seconds, rate, alone,
                rate / (n * alone), rate / (n * one), limit, 100 * rate / limit, best.peak_mb);
    std::fflush(stdout);
  }
  fs::remove_all(folder);
}

// A folder in memory for the shards' files, where the machine has a memory file system with
// room for them: there the table measures the program and not how fast the page cache is
// written out to the disk. Empty where there is none.
fs::path memory_folder() {
  const fs::path shm = "/dev/shm";
  std::error_code error;
  fs::space_info space = fs::space(shm, error);
  if (error || space.available < 2 * kBigShopBytes) return {};
  return shm / "synthor-runs";
}

// The scaling table on the disk's temporary folder, and in memory where there is room.
void shard_tables(const fs::path& base, int times) {
  shard_scaling(base, "the temporary folder, on the disk", times);
  fs::path memory = memory_folder();
  if (memory.empty()) {
    std::printf("\nno memory file system with room for the shards' files: /dev/shm\n");
    return;
  }
  shard_scaling(memory, "a memory file system", times);
  fs::remove_all(memory);
}

// The time and memory of random keys at five sizes: the whole run's time a record, and the
// time and the peak memory beyond those of a run of one key (the start and end of a process,
// which a run of a few milliseconds feels most).
void random_key_table(const fs::path& base, const char* key, const char* title) {
  const uint32_t sizes[] = {250000u, 500000u, 1000000u, 2000000u, 4000000u};
  std::vector<std::function<std::string(const fs::path&)>> writers;
  writers.push_back(text_definition(random_keys(1, key)));
  for (uint32_t records : sizes) writers.push_back(text_definition(random_keys(records, key)));
  // The sizes side by side, and the run of one key with them, as their times are set against
  // each other.
  std::vector<Measured> measured = interleaved_runs(base / "keys", writers, 5);
  const Measured& one_key = measured[0];
  for (size_t i = 0; i < std::size(sizes); ++i) {
    uint32_t records = sizes[i];
    const Measured& keys = measured[i + 1];
    char name[48];
    std::snprintf(name, sizeof name, "%s, %u", title, records);
    print(name, keys);
    for (const Result* r : {&keys.now, &keys.before}) {
      if (r->records == 0) continue;
      const Result& one = r == &keys.now ? one_key.now : one_key.before;
      std::printf("%-34s %.1f ns per record (%.1f beyond a run of one key), %.1f bytes of "
                  "memory per key%s\n", "",
                  r->seconds * 1e9 / static_cast<double>(records),
                  (r->seconds - one.seconds) * 1e9 / static_cast<double>(records),
                  (r->peak_mb - one.peak_mb) * 1024 * 1024 / static_cast<double>(records),
                  r == &keys.now ? "" : " (before)");
    }
  }
}

// The runs of random keys: the picks, and both kinds of keys at the five sizes.
void key_runs(const fs::path& base) {
  print("2 M keys, 2 M records with 2 picks", best_runs(base / "picks", text_definition(picks(2000000))));
  random_key_table(base, kTextKeys, "random keys");
  random_key_table(base, kDigitKeys, "10-digit keys");
}

// The rounds of the shop in COMMA and the yardsticks, the figures the others are set against.
constexpr int kShopRounds = 5;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The shop in COMMA, each of its runs followed by the two yardsticks, so that the three are
// measured over the same stretch of the machine's time; the fastest of each counts, and the
// shares of each round are kept to give their median too.
void shop_rounds(const fs::path& base) {
  auto shop = [](const fs::path& folder) { return write_shop(folder, kShopCustomers, "COMMA"); };
  Measured shop_comma;
  double limit = 0;
  double loop = 0;
  std::vector<double> of_limit;
  std::vector<double> of_loop;
  for (int i = 0; i < kShopRounds; ++i) {
    Measured one = best_runs(base / "shop", shop, 1);
    keep_fastest(shop_comma, one, i == 0);
    double round_limit = limit_mb_per_second(base, one.now.bytes);
    double round_loop = to_chars_loop_mb_per_second(base, one.now.records);
    double round_rate = mb_per_second(one.now.bytes, one.now.seconds);
    of_limit.push_back(round_rate / round_limit);
    of_loop.push_back(round_rate / round_loop);
    limit = std::max(limit, round_limit);
    loop = std::max(loop, round_loop);
  }
  print("shop, 5 M records, COMMA", shop_comma);
  const Result& comma = shop_comma.now;
  double rate = mb_per_second(comma.bytes, comma.seconds);
  std::printf("limit: ready 100-byte lines, 1 MiB stdio buffer: %.1f MB/s (fastest of %d)\n",
              limit, kShopRounds);
  std::printf("std::to_chars loop: six numbers a record, 80-byte lines: %.1f MB/s, %.2f M "
              "records/s (fastest of %d)\n",
              loop, loop / 80, kShopRounds);
  double records_rate = static_cast<double>(comma.records) / comma.seconds / 1e6;
  std::printf("shop, COMMA: %.2f of the limit, %.2f of the std::to_chars loop (%.2f of its "
              "records a second)\n",
              rate / limit, rate / loop, records_rate / (loop / 80));
  std::printf("  round by round, the median: %.2f of the limit, %.2f of the loop\n",
              median(of_limit), median(of_loop));
  if (shop_comma.before.records != 0) {
    double before = mb_per_second(shop_comma.before.bytes, shop_comma.before.seconds);
    std::printf("  before: %.2f of the limit, %.2f of the std::to_chars loop\n", before / limit,
                before / loop);
  }
}

int main(int argc, char** argv) {
  // "--shards" only measures the scaling of SYNTHOR_SHARDS.
  if (argc == 2 && std::string(argv[1]) == "--shards") {
    shard_tables(fs::temp_directory_path() / "synthor-runs", 3);
    return 0;
  }
  // "--keys" only measures random keys: the picks, and both kinds of keys at five sizes.
  if (argc == 2 && std::string(argv[1]) == "--keys") {
    fs::path base = fs::temp_directory_path() / "synthor-runs";
    key_runs(base);
    fs::remove_all(base);
    return 0;
  }
  // "--shop" only measures the shop in COMMA beside the two yardsticks.
  if (argc == 2 && std::string(argv[1]) == "--shop") {
    fs::path base = fs::temp_directory_path() / "synthor-runs";
    shop_rounds(base);
    fs::remove_all(base);
    return 0;
  }
  // "--write FOLDER" only writes the scaled shop and the largest random key definition there,
  // to run or profile them by hand.
  if (argc == 3 && std::string(argv[1]) == "--write") {
    fs::create_directories(argv[2]);
    write_shop(argv[2], kShopCustomers, "COMMA");
    std::ofstream(fs::path(argv[2]) / "keys.def") << random_keys(1000000);
    return 0;
  }
  fs::path base = fs::temp_directory_path() / "synthor-runs";
  std::printf("Whole runs of %s (each figure the fastest of 3 runs; the shop in COMMA and the "
              "two yardsticks the fastest of %d; the four output types, and the key sizes, "
              "run round by round side by side)\n", binary(), kShopRounds);
  if (before_binary() != nullptr) std::printf("beside %s, run for run\n", before_binary());
  auto shop = [](uint32_t customers, const char* type) {
    return [customers, type](const fs::path& folder) { return write_shop(folder, customers, type); };
  };
  shop_rounds(base);
  print("shop, 5 M records, FIXEDLENGTH", best_runs(base / "shop", shop(kShopCustomers, "FIXEDLENGTH")));
  // The four output types side by side, as CSV is set against COMMA.
  std::vector<Measured> types = interleaved_runs(
      base / "shop",
      {shop(kShopLikeCustomers, "COMMA"), shop(kShopLikeCustomers, "FIXEDLENGTH"),
       shop(kShopLikeCustomers, "CSV"), shop(kShopLikeCustomers, "SQL")},
      3);
  print("shop-like, 1.7 M records, COMMA", types[0]);
  print("shop-like, 1.7 M records, FIXED", types[1]);
  print("shop-like, 1.7 M records, CSV", types[2]);
  print("shop-like, 1.7 M records, SQL", types[3]);
  std::printf("%-34s CSV %.2f times COMMA's records a second\n", "", types[0].now.seconds /
                                                                      types[2].now.seconds);
  print("20 INTEGER fields, 1 M records", best_runs(base / "ints", text_definition(integers(1000000))));
  print("6 CHOICE + 2 TABLE, 1 M records",
        best_runs(base / "choices", [](const fs::path& folder) {
          std::ofstream(folder / "def.def", std::ios::binary) << choices_and_tables(folder, 1000000);
          return std::string("def.def");
        }));

  key_runs(base);
  shard_tables(base, 3);
  fs::remove_all(base);
  return 0;
}
