// Whole runs of the built program on generated definitions, timed from outside: records per
// second, megabytes per second and peak memory of each run, the time per random key at three
// sizes, and the limit of the machine: the same bytes written by a minimal loop with a large
// stdio buffer.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The shop: customers with their orders and order lines, and products that every order line
// refers to. About 11.5 records per customer.
std::string shop(uint32_t customers, const char* type) {
  std::ostringstream d;
  d << "SYNTHOR VERSION 1.01\n"
       "@RANDOMSEED, 20261222\n"
       "@CHOICE, CREDIT, A; B; C; \"D-\"\n"
       "@CHOICE, STATUS, OPEN; PAID; SHIPPED; RETURNED\n"
       "@TABLE FILE, cities.tbl\n"
       "@COUNT, PHONE, NUMBER, 1000, 1000, 9999\n"
       "@DATABASE, PRODUCT, product.dat, "
    << type
    << ", REPLACE\n"
       "@FIELD KEY, PROD_NO, 6, \"P\" + INTEGER;5;1;30000;N;Z\n"
       "@FIELD DATA, TITLE, 100, 16, TEXT;16;ALPHA;M\n"
       "@FIELD DATA, PRICE, 100, 7, INTEGER;4;1;9999;N;S + \".\" + INTEGER;2;0;99;N;Z\n"
       "@DATABASE, CUSTOMER, customer.dat, "
    << type
    << ", REPLACE\n"
       "@FIELD KEY, CUST_NO, 8, KEYCOUNT\n"
       "@FIELD DATA, NAME, 100, 14, TEXT;14;NAME;M\n"
       "@FIELD DATA, CITY, 100, 16, TABLE;;CITIES\n"
       "@FIELD DATA, CREDIT, 100, 2, CHOICE;;CREDIT;R\n"
       "@FIELD DATA, PHONE, 90, 12, \"+1-555-\" + COUNT;4;PHONE;N;Z;7\n"
       "@FIELD DATA, SINCE, 100, 10, DATETIME;YMD;D-400\n"
       "@DATABASE, ORDERS, orders.dat, "
    << type
    << ", REPLACE\n"
       "@FIELD KEY, ORDER_NO, 9, KEYCOUNT\n"
       "@FIELD PF-KEY, CUSTOMER, CUSTOMER;CUST_NO, 1, 5, 100\n"
       "@FIELD DATA, ORDERED, 100, 10, DATETIME;YMD;M-2&D3\n"
       "@FIELD DATA, STATUS, 100, 8, CHOICE;;STATUS;R\n"
       "@FIELD DATA, DISCOUNT, 0, 3, INTEGER;2;1;30;N;S, DO;STATUS;VALUE;PAID;SHIPPED\n"
       "@DATABASE, LINES, lines.dat, "
    << type
    << ", REPLACE\n"
       "@FIELD KEY, LINE_NO, 10, KEYCOUNT\n"
       "@FIELD PF-KEY, ORDER_NO, ORDERS;ORDER_NO, 1, 4, 100\n"
       "@FIELD SF-KEY, PRODUCT, PRODUCT;PROD_NO\n"
       "@FIELD DATA, QTY, 100, 3, INTEGER;3;1;120;N;S\n"
       "@GENERATE, PRODUCT, 2000\n"
       "@GENERATE, CUSTOMER, "
    << customers << "\n";
  return d.str();
}

const char kCities[] =
    "SYNTHOR VERSION 1.01\n@TABLE NAME, CITIES\n@VALUE\n\"New York\"\n\"Springfield\"\n"
    "\"Rio de Janeiro\"\nOSLO\nHAMBURG\n\"Kuala Lumpur\"\nNAIROBI\n\"San Jose\"\n";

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

Result run(const fs::path& folder, const std::string& definition) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "def.def") << definition;
  std::ofstream(folder / "cities.tbl") << kCities;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    int out = ::open("summary.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(SYNTHOR_BINARY, SYNTHOR_BINARY, "def.def", static_cast<char*>(nullptr));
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
    if (entry.path().extension() == ".DAT") result.bytes += entry.file_size();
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

}  // namespace

int main(int argc, char** argv) {
  // "--write FOLDER" only writes the shop definition there, to run or profile it by hand.
  if (argc == 3 && std::string(argv[1]) == "--write") {
    fs::create_directories(argv[2]);
    std::ofstream(fs::path(argv[2]) / "def.def") << shop(440000, "COMMA");
    std::ofstream(fs::path(argv[2]) / "cities.tbl") << kCities;
    std::ofstream(fs::path(argv[2]) / "keys.def") << random_keys(1000000);
    return 0;
  }
  fs::path base = fs::temp_directory_path() / "synthor-runs";
  std::printf("Whole runs of %s\n", SYNTHOR_BINARY);
  Result comma = run(base / "shop-comma", shop(440000, "COMMA"));
  print("shop, COMMA", comma);
  Result fixed = run(base / "shop-fixed", shop(440000, "FIXEDLENGTH"));
  print("shop, FIXEDLENGTH", fixed);
  double limit = limit_mb_per_second(base, comma.bytes);
  double comma_rate = static_cast<double>(comma.bytes) / 1e6 / comma.seconds;
  double fixed_rate = static_cast<double>(fixed.bytes) / 1e6 / fixed.seconds;
  std::printf("limit: 100-byte lines, 1 MiB stdio buffer: %.1f MB/s; COMMA at %.0f%%, "
              "FIXEDLENGTH at %.0f%% of it\n",
              limit, 100 * comma_rate / limit, 100 * fixed_rate / limit);
  for (uint32_t records : {250000u, 500000u, 1000000u}) {
    Result keys = run(base / "keys", random_keys(records));
    char name[48];
    std::snprintf(name, sizeof name, "random keys, %u", records);
    print(name, keys);
    std::printf("%-28s %.1f ns per record\n", "", keys.seconds * 1e9 / static_cast<double>(records));
  }
  fs::remove_all(base);
  return 0;
}
