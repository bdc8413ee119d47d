#include "host/write_behind.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/drive_fs.h"

namespace synthor {
namespace {

namespace fs = std::filesystem;

class WriteBehindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "write-behind-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

// Hands on a text as a block, in a buffer of its own size.
Stream::Handed hand_on_text(Stream& out, const std::string& text) {
  auto buffer = std::make_unique<char[]>(text.size());
  std::memcpy(buffer.get(), text.data(), text.size());
  return out.hand_on(buffer, text.size(), text.size());
}

// Blocks written behind and the small writes between them reach the file in the order given,
// and the stream's place counts the blocks still on their way. A block handed on in its
// buffer leaves the caller another buffer of the same size.
TEST_F(WriteBehindTest, BlocksAndSmallWritesKeepTheirOrder) {
  fs::path path = folder_ / "out.dat";
  std::unique_ptr<Stream> out = open_posix_stream(path.string(), "w");
  ASSERT_NE(out, nullptr);
  const std::string first(100000, 'a');
  const std::string second(70000, 'b');
  out->write("head\n");
  EXPECT_EQ(hand_on_text(*out, first), Stream::Handed::kEarlierWritten);
  out->write("mid\n");
  constexpr size_t kCapacity = 80000;
  auto buffer = std::make_unique<char[]>(kCapacity);
  std::memcpy(buffer.get(), second.data(), second.size());
  const char* given = buffer.get();
  EXPECT_EQ(out->hand_on(buffer, second.size(), kCapacity), Stream::Handed::kEarlierWritten);
  ASSERT_NE(buffer, nullptr);
  EXPECT_NE(buffer.get(), given);
  std::memset(buffer.get(), 'z', kCapacity);  // the buffer given back is the caller's to fill
  EXPECT_EQ(hand_on_text(*out, "short\n"), Stream::Handed::kWritten);  // below stdio's buffer
  EXPECT_EQ(out->tell(), static_cast<int64_t>(5 + first.size() + 4 + second.size() + 6));
  EXPECT_TRUE(out->flush());
  EXPECT_TRUE(out->close());
  EXPECT_EQ(read(path), "head\n" + first + "mid\n" + second + "short\n");
}

// A block that the file system refuses shows at the stream's next call, with its reason, and
// the file can then be cut back. Run under a file size limit in a process of its own (the death
// test, started afresh, since the test process may have a writer thread already).
TEST_F(WriteBehindTest, AFailedBlockShowsAtTheNextCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fs::path path = folder_ / "limited.dat";
  auto child = [&path] {
    const struct rlimit limit = {150000, 150000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    std::unique_ptr<Stream> out = open_posix_stream(path.string(), "w");
    if (out == nullptr) std::_Exit(2);
    const std::string block(100000, 'x');
    if (hand_on_text(*out, block) != Stream::Handed::kEarlierWritten) std::_Exit(3);
    if (hand_on_text(*out, block) != Stream::Handed::kEarlierWritten) std::_Exit(4);  // fails
    if (out->flush()) std::_Exit(5);
    if (out->failure_code() != EFBIG) std::_Exit(6);
    if (!out->truncate(100000)) std::_Exit(7);
    if (out->close()) std::_Exit(8);  // the failure stays
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || st.st_size != 100000) std::_Exit(9);
    std::_Exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace synthor
