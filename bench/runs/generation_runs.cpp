// Whole runs of the built program on the shop example and on generated definitions, timed
// from outside: records per second, megabytes per second and peak memory of each run, the time
// per random key at three sizes, and the limit of the machine: the same bytes written by a
// minimal loop with a large stdio buffer. Then the scaling of SYNTHOR_SHARDS=n on the shop
// scaled to about 50 million records, beside the limit of n writers.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The shop example of examples/shop, its customers scaled from 40 to `customers`: about
// 11.5 records a customer (1 to 5 orders, each with 1 to 4 lines), and 25 products.
constexpr uint32_t kShopCustomers = 440000;

std::string read_text(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the example's files into `folder`, with the scaled schema; returns the name of the
// definition file of the output type.
std::string write_shop(const fs::path& folder, uint32_t customers, bool fixed) {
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
  std::string definition = fixed ? "shop_fixed.def" : "shop.def";
  fs::copy_file(examples / definition, folder / definition,
                fs::copy_options::overwrite_existing);
  return definition;
}

// Unique random keys and one small field.
std::string random_keys(uint32_t records) {
  std::ostringstream d;
  d << "SYNTHOR VERSION 1.01\n"
       "@RANDOMSEED, 99\n"
       "@DATABASE, ITEM, item.dat, FIXEDLENGTH, REPLACE\n"
       "@FIELD KEY, ITEM_NO, 12, TEXT;12;ALPHANUM;U\n"
       "@FIELD DATA, FLAG, 100, 1, \"Y\"\n"
       "@GENERATE, ITEM, "
    << records << "\n";
  return d.str();
}

// One run of `definition` in `folder`, whose files are in place; with `shards`, SYNTHOR_SHARDS
// set to it.
Result run(const fs::path& folder, const std::string& definition, const char* shards = nullptr) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (shards != nullptr) ::setenv("SYNTHOR_SHARDS", shards, 1);
    int out = ::open("summary.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(SYNTHOR_BINARY, SYNTHOR_BINARY, definition.c_str(), static_cast<char*>(nullptr));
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
    std::string extension = entry.path().extension().string();
    if (extension == ".DAT" || extension == ".FIX") result.bytes += entry.file_size();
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

void print(const char* name, const Result& r) {
  double mb = static_cast<double>(r.bytes) / 1e6;
  std::printf("%-22s %9llu records %7.1f MB %6.2f s (cpu %5.2f s) %9.0f rec/s %6.1f MB/s"
              "  peak %5.1f MB\n",
              name, static_cast<unsigned long long>(r.records), mb, r.seconds, r.cpu_seconds,
              static_cast<double>(r.records) / r.seconds, mb / r.seconds, r.peak_mb);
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
  return static_cast<double>(bytes) / 1e6 / seconds;
}

// The same number of bytes written by `writers` processes at once, each its share through
// the loop above: the limit of the machine for that many writers.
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
  return static_cast<double>(bytes) / 1e6 / seconds;
}

// A fresh folder.
fs::path fresh(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The shop in one output type, run `times` times; the fastest run counts, since the others
// measured the machine's other work as well.
Result best_shop_run(const fs::path& folder, bool fixed, int times) {
  Result best;
  for (int i = 0; i < times; ++i) {
    std::string definition = write_shop(fresh(folder), kShopCustomers, fixed);
    Result r = run(folder, definition);
    if (i == 0 || r.seconds < best.seconds) best = r;
  }
  return best;
}

// The shop scaled to about 50 million records (its customer numbers widened to 8 digits),
// made by SYNTHOR_SHARDS=n for n = 1, 2, 4, 8 and all cores, each run beside the limit of as
// many writers writing the same bytes, measured right after it. The machine may be doing
// other work: each figure is the fastest of `times` runs.
constexpr uint32_t kBigShopCustomers = 4400000;

void shard_scaling(const fs::path& base, int times) {
  fs::path folder = base / "shards";
  auto write_big = [&] {
    write_shop(fresh(folder), kBigShopCustomers, false);
    std::string schema = read_text(folder / "schema.def");
    const std::string key = "@FIELD KEY, CUST_NO, 6, KEYCOUNT";
    schema.replace(schema.find(key), key.size(), "@FIELD KEY, CUST_NO, 8, KEYCOUNT");
    std::ofstream(folder / "schema.def", std::ios::binary) << schema;
  };
  int cores = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
  std::vector<int> counts = {1, 2, 4, 8};
  if (cores > 8) counts.push_back(cores);
  std::printf("\nSYNTHOR_SHARDS=n on the shop of %u customers (COMMA; fastest of %d runs each)\n",
              kBigShopCustomers, times);
  std::printf("%5s %11s %8s %11s %9s %9s %10s %9s %8s\n", "n", "records", "seconds",
              "records/s", "MB/s", "vs n x 1", "limit MB/s", "of limit", "peak MB");
  double one = 0;
  for (int n : counts) {
    Result best;
    double limit = 0;
    for (int i = 0; i < times; ++i) {
      write_big();
      std::string shards = std::to_string(n);
      Result r = run(folder, "shop.def", shards.c_str());
      fresh(folder);  // the files go before the limit is measured
      double l = parallel_limit_mb_per_second(folder, r.bytes, n);
      if (i == 0 || r.seconds < best.seconds) best = r;
      limit = std::max(limit, l);
    }
    double rate = static_cast<double>(best.bytes) / 1e6 / best.seconds;
    if (n == 1) one = rate;
    std::printf("%5d %11llu %8.2f %11.0f %9.1f %9.2f %10.1f %8.0f%% %8.1f\n", n,
                static_cast<unsigned long long>(best.records), best.seconds,
                static_cast<double>(best.records) / best.seconds, rate, rate / (n * one), limit,
                100 * rate / limit, best.peak_mb);
    std::fflush(stdout);
  }
  fs::remove_all(folder);
}

Result keys_run(const fs::path& folder, uint32_t records, int times) {
  Result best;
  for (int i = 0; i < times; ++i) {
    std::ofstream(fresh(folder) / "keys.def") << random_keys(records);
    Result r = run(folder, "keys.def");
    if (i == 0 || r.seconds < best.seconds) best = r;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // "--write FOLDER" only writes the scaled shop and the largest random key definition there,
  // to run or profile them by hand.
  // "--shards" only measures the scaling of SYNTHOR_SHARDS.
  if (argc == 2 && std::string(argv[1]) == "--shards") {
    shard_scaling(fs::temp_directory_path() / "synthor-runs", 2);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--write") {
    fs::create_directories(argv[2]);
    write_shop(argv[2], kShopCustomers, false);
    write_shop(argv[2], kShopCustomers, true);
    std::ofstream(fs::path(argv[2]) / "keys.def") << random_keys(1000000);
    return 0;
  }
  fs::path base = fs::temp_directory_path() / "synthor-runs";
  std::printf("Whole runs of %s (each figure the fastest of 3 runs)\n", SYNTHOR_BINARY);
  Result comma = best_shop_run(base / "shop-comma", false, 3);
  print("shop, COMMA", comma);
  Result fixed = best_shop_run(base / "shop-fixed", true, 3);
  print("shop, FIXEDLENGTH", fixed);
  double limit = limit_mb_per_second(base, comma.bytes);
  double comma_rate = static_cast<double>(comma.bytes) / 1e6 / comma.seconds;
  double fixed_rate = static_cast<double>(fixed.bytes) / 1e6 / fixed.seconds;
  std::printf("limit: 100-byte lines, 1 MiB stdio buffer: %.1f MB/s; COMMA at %.0f%%, "
              "FIXEDLENGTH at %.0f%% of it\n",
              limit, 100 * comma_rate / limit, 100 * fixed_rate / limit);
  for (uint32_t records : {250000u, 500000u, 1000000u}) {
    Result keys = keys_run(base / "keys", records, 3);
    char name[48];
    std::snprintf(name, sizeof name, "random keys, %u", records);
    print(name, keys);
    std::printf("%-28s %.1f ns per record\n", "", keys.seconds * 1e9 / static_cast<double>(records));
  }
  shard_scaling(base, 2);
  fs::remove_all(base);
  return 0;
}
