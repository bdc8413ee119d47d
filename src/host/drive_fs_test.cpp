#include "host/drive_fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace synthor {
namespace {

namespace fs = std::filesystem;

// Drives C: and D: on two folders of a temporary directory holding:
//   c/Work/Orders.dat, c/DATA/, c/data/, c/aB/, c/Ab/, c/ab/, d/Base/
class DriveFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "drive-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* folder : {"c/Work", "c/DATA", "c/data", "c/aB", "c/Ab", "c/ab", "d/Base"}) {
      fs::create_directories(root_ + "/" + folder);
    }
    make_file("c/Work/Orders.dat", "ORDERS\n");
    files_.map_drive('C', root_ + "/c");
    files_.map_drive('D', root_ + "/d");
    files_.set_base_path("C:\\WORK");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  void make_file(const std::string& relative, const std::string& content) {
    std::ofstream(path(relative), std::ios::binary) << content;
  }
  std::string content(const std::string& relative) const {
    std::ifstream file(path(relative), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::set<std::string> listing(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path(relative))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string root_;
  DriveFileSystem files_;
};

struct ResolveCase {
  const char* name;
  const char* expected;  // relative to the temporary directory; nullptr for no path
  const char* base = "C:\\WORK";
};

TEST_F(DriveFileSystemTest, ResolveMapsComponentByComponent) {
  const ResolveCase cases[] = {
      {"C:\\WORK\\ORDERS.DAT", "c/Work/Orders.dat"},
      {"c:\\work", "c/Work"},
      {"C:/WORK/ORDERS.DAT", "c/Work/Orders.dat"},
      // What does not exist keeps the program's spelling, and nothing below it is matched.
      {"C:\\WORK\\NEW\\ORDERS.DAT", "c/Work/NEW/ORDERS.DAT"},
      // An exact match wins; otherwise the first match in byte order.
      {"C:\\DATA\\X", "c/DATA/X"},
      {"C:\\data\\X", "c/data/X"},
      {"C:\\Data\\X", "c/DATA/X"},
      {"C:\\AB", "c/Ab"},
      {"C:\\.\\WORK\\\\\\ORDERS.DAT\\", "c/Work/Orders.dat"},
      {"C:\\WORK\\..\\DATA", "c/DATA"},
      {"C:\\..\\..\\WORK", "c/Work"},
      {"D:\\..\\X", "d/X"},
      {"C:\\", "c"},
      {"C:", "c/Work"},
      // Without a drive: rooted names are on C:, relative ones under the base path.
      {"\\WORK\\X", "c/Work/X", "D:\\BASE"},
      {"ORDERS.DAT", "c/Work/Orders.dat"},
      {"C:ORDERS.DAT", "c/Work/Orders.dat"},
      {"D:X", "d/Base/X", "D:\\BASE"},
      {"..\\DATA", "c/DATA"},
      {"..\\..\\..\\X", "c/X"},
      {"Q:\\X", nullptr},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on base " + c.base);
    files_.set_base_path(c.base);
    std::optional<std::string> resolved = files_.resolve(c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(resolved, std::nullopt);
    } else {
      EXPECT_EQ(resolved, path(c.expected));
    }
  }
}

// A folder is listed to match names without regard to case; a folder changed only just now
// is listed again for every name, so each answer is the folder's as it is.
TEST_F(DriveFileSystemTest, AFolderChangedJustNowIsListedForEveryName) {
  fs::create_directories(path("c/notes"));
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/notes/X"));
  fs::create_directories(path("c/Notes"));  // before "notes" in byte order
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/Notes/X"));
  fs::remove(path("c/Notes"));
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/notes/X"));
  fs::rename(path("c/notes"), path("c/nOTES"));
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/nOTES/X"));
  fs::remove(path("c/nOTES"));
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/NOTES/X"));
}

// A listing kept answers only with an entry that is still there, and a name it does not hold
// is looked for in the folder as it is now (whatever the folder's times say).
TEST_F(DriveFileSystemTest, AKeptListingIsCheckedAgainstTheFolder) {
  files_.keep_listings_after(0);
  fs::create_directories(path("c/notes"));
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/notes/X"));
  fs::rename(path("c/notes"), path("c/nOTES"));
  EXPECT_EQ(files_.resolve("C:\\NOTES\\X"), path("c/nOTES/X"));
  fs::create_directories(path("c/extra"));
  EXPECT_EQ(files_.resolve("C:\\EXTRA\\X"), path("c/extra/X"));
}

// A folder of very many names is read each time rather than kept: it matches the same way.
TEST_F(DriveFileSystemTest, AFolderOfVeryManyNamesMatchesAsAnother) {
  files_.keep_listings_after(0);  // else a folder made just now is searched, never listed
  fs::create_directories(path("c/many"));
  for (int i = 0; i < 5000; ++i) make_file("c/many/f" + std::to_string(i), "");
  make_file("c/many/Last.txt", "");
  EXPECT_EQ(files_.resolve("C:\\MANY\\LAST.TXT"), path("c/many/Last.txt"));
  make_file("c/many/LAst.txt", "");  // before "Last.txt" in byte order
  EXPECT_EQ(files_.resolve("C:\\MANY\\LAST.TXT"), path("c/many/LAst.txt"));
  EXPECT_EQ(files_.resolve("C:\\MANY\\F4999"), path("c/many/f4999"));
}

TEST_F(DriveFileSystemTest, ExistsOnlyForRegularFiles) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\WORK\\ORDERS.DAT", true}, {"C:\\work\\orders.dat", true},  {"C:\\WORK", false},
      {"C:\\WORK\\NONE.DAT", false},  {"Q:\\WORK\\ORDERS.DAT", false},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.exists(name), expected);
  }
}

// What stands at a name, a link taken as itself: a dangling one too.
TEST_F(DriveFileSystemTest, NameKindDoesNotFollowALink) {
  fs::create_symlink(path("c/nowhere/x"), path("c/Work/dangling.lnk"));
  fs::create_symlink(path("c/Work/Orders.dat"), path("c/Work/orders.lnk"));
  ASSERT_EQ(::mkfifo(path("c/Work/pipe").c_str(), 0600), 0);
  files_.map_drive('E', "/dev");
  const std::pair<const char*, NameKind> cases[] = {
      {"C:\\WORK\\NONE.DAT", NameKind::kNothing},
      {"C:\\WORK\\ORDERS.DAT", NameKind::kFile},
      {"C:\\WORK\\DANGLING.LNK", NameKind::kLink},
      {"C:\\WORK\\ORDERS.LNK", NameKind::kLink},
      {"C:\\WORK\\PIPE", NameKind::kStream},
      {"E:\\NULL", NameKind::kStream},
      {"C:\\WORK", NameKind::kOther},
      {"Q:\\X.DAT", NameKind::kNothing},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.name_kind(name), expected);
  }
}

// A file open for writing holds its lock: a second open for writing fails and leaves the
// content as it is, until the first is closed.
TEST_F(DriveFileSystemTest, AFileOpenForWritingIsLockedUntilItIsClosed) {
  EXPECT_FALSE(files_.in_use("C:\\WORK\\ORDERS.DAT"));
  std::unique_ptr<Stream> first = files_.open("C:\\WORK\\ORDERS.DAT", "w");
  ASSERT_NE(first, nullptr);
  first->write("FIRST\n");
  EXPECT_TRUE(first->flush());
  EXPECT_TRUE(files_.in_use("C:\\WORK\\ORDERS.DAT"));
  EXPECT_EQ(files_.open("C:\\work\\orders.dat", "w"), nullptr);
  EXPECT_EQ(content("c/Work/Orders.dat"), "FIRST\n");
  EXPECT_NE(files_.open("C:\\WORK\\ORDERS.DAT", "r"), nullptr);  // reading takes no lock
  EXPECT_TRUE(first->close());
  EXPECT_FALSE(files_.in_use("C:\\WORK\\ORDERS.DAT"));
  std::unique_ptr<Stream> second = files_.open("C:\\WORK\\ORDERS.DAT", "w");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->close());
  EXPECT_EQ(content("c/Work/Orders.dat"), "");
}

// Cut back, a file keeps its first bytes, and what stdio still held is never written.
TEST_F(DriveFileSystemTest, TruncateCutsTheFileAndDropsWhatIsPending) {
  std::unique_ptr<Stream> out = files_.open("C:\\WORK\\CUT.DAT", "w");
  ASSERT_NE(out, nullptr);
  out->write("KEEP\nDROP\n");
  EXPECT_TRUE(out->flush());
  out->write("PENDING\n");
  EXPECT_TRUE(out->truncate(5));
  EXPECT_TRUE(out->close());
  EXPECT_EQ(content("c/Work/CUT.DAT"), "KEEP\n");
  std::unique_ptr<Stream> device = open_posix_stream("/dev/null", "w");
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->truncate(0));  // a device is not cut
}

TEST_F(DriveFileSystemTest, CreatedFileKeepsTheUpperCaseName) {
  std::unique_ptr<Stream> out = files_.open("C:\\WORK\\NEW.DAT", "w");
  ASSERT_NE(out, nullptr);
  out->write("A\n");
  EXPECT_TRUE(out->close());
  EXPECT_EQ(listing("c/Work"), (std::set<std::string>{"NEW.DAT", "Orders.dat"}));
  EXPECT_EQ(content("c/Work/NEW.DAT"), "A\n");
}

// Writing to an existing file in another spelling empties that file, not a second one.
TEST_F(DriveFileSystemTest, WritingReplacesTheExistingFileOfAnySpelling) {
  std::unique_ptr<Stream> out = files_.open("C:\\WORK\\ORDERS.DAT", "w");
  ASSERT_NE(out, nullptr);
  out->write("NEW\n");
  EXPECT_TRUE(out->close());
  EXPECT_EQ(listing("c/Work"), std::set<std::string>{"Orders.dat"});
  EXPECT_EQ(content("c/Work/Orders.dat"), "NEW\n");
}

TEST_F(DriveFileSystemTest, OpenFails) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\WORK", "r"},  // a folder
      {"C:\\WORK\\NONE.DAT", "r"}, {"Q:\\X.DAT", "r"},
      {"Q:\\X.DAT", "w"},          {"C:\\NONE\\X.DAT", "w"},  // folder missing
  };
  for (const auto& [name, mode] : cases) {
    SCOPED_TRACE(std::string(mode) + " " + name);
    EXPECT_EQ(files_.open(name, mode), nullptr);
  }
}

// The system would take such a name only up to the NUL byte, which is another file.
TEST_F(DriveFileSystemTest, ANameWithANulByteNamesNoFile) {
  using namespace std::string_literals;
  const std::string existing = "C:\\WORK\\ORDERS.DAT\0X"s;
  EXPECT_FALSE(files_.resolve(existing));
  EXPECT_FALSE(files_.exists(existing));
  EXPECT_EQ(files_.open(existing, "r"), nullptr);
  EXPECT_FALSE(files_.identity(existing));
  EXPECT_FALSE(files_.remove(existing));
  EXPECT_EQ(files_.open("C:\\WORK\\NEW\0X"s, "w"), nullptr);
  EXPECT_FALSE(fs::exists(root_ + "/c/Work/NEW"));
  EXPECT_TRUE(fs::exists(root_ + "/c/Work/Orders.dat"));
}

TEST_F(DriveFileSystemTest, TellAndSeekReadAgain) {
  make_file("c/Work/T.TXT", "AB\r\nCD\n");
  std::unique_ptr<Stream> in = files_.open("C:\\WORK\\T.TXT", "r");
  ASSERT_NE(in, nullptr);
  std::string line;
  ASSERT_TRUE(in->read_line(line, 255));
  int64_t second = in->tell();
  EXPECT_EQ(second, 4);
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "CD\n");
  ASSERT_TRUE(in->seek(0));
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "AB\n");
  ASSERT_TRUE(in->seek(second));
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "CD\n");
  EXPECT_FALSE(in->read_line(line, 255));
  EXPECT_TRUE(in->close());
}

// Lines are read through a buffer of 64 KiB: a line and a CR LF pair may cross its end, and a
// seek back to a place it no longer holds reads the file again.
TEST_F(DriveFileSystemTest, ReadsAcrossTheBufferAndSeeksBackBeyondIt) {
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 32767; ++i) content += "x\n";
  content += "y\r\nlong " + std::string(200, 'z') + "\n";
  make_file("c/Work/B.TXT", content);
  std::unique_ptr<Stream> in = files_.open("C:\\WORK\\B.TXT", "r");
  ASSERT_NE(in, nullptr);
  std::string line;
  for (int i = 0; i < 32767; ++i) ASSERT_TRUE(in->read_line(line, 255));
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "y\n");
  EXPECT_EQ(in->tell(), 65537);
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "long " + std::string(200, 'z') + "\n");
  EXPECT_FALSE(in->read_line(line, 255));
  ASSERT_TRUE(in->seek(2));
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "x\n");
  EXPECT_EQ(in->tell(), 4);
  ASSERT_TRUE(in->seek(65534));
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "y\n");
}

// A file rewritten while it is open for reading: once the file system has opened or removed
// another file, the next line comes from the new content at the same position, as it would
// without a buffer: here the rest of a longer file, or its end when it became shorter.
TEST_F(DriveFileSystemTest, AFileChangedWhileItIsReadIsReadAnewAfterTheNextOpenOrRemove) {
  make_file("c/Work/T.TXT", "AAAA\nBBBB\nCCCC\n");
  std::unique_ptr<Stream> in = files_.open("C:\\WORK\\T.TXT", "r");
  ASSERT_NE(in, nullptr);
  std::string line;
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "AAAA\n");

  make_file("c/Work/T.TXT", "XXXX\nYY\nZZ\nWW\n");
  ASSERT_NE(files_.open("C:\\WORK\\ORDERS.DAT", "r"), nullptr);
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "YY\n");
  EXPECT_EQ(in->tell(), 8);

  make_file("c/Work/T.TXT", "Q\n");
  make_file("c/Work/GONE.TXT", "");
  ASSERT_TRUE(files_.remove("C:\\WORK\\GONE.TXT"));
  EXPECT_FALSE(in->read_line(line, 255));
  ASSERT_TRUE(in->seek(0));
  ASSERT_TRUE(in->read_line(line, 255));
  EXPECT_EQ(line, "Q\n");
  EXPECT_FALSE(in->read_line(line, 255));
}

struct ReadCase {
  const char* what;
  std::string content;
  size_t max;
  std::vector<std::string> lines;
};

TEST_F(DriveFileSystemTest, ReadLine) {
  const std::string long_line(254, 'x');
  const ReadCase cases[] = {
      {"LF and CR LF", "AB\nCD\r\nEF", 255, {"AB\n", "CD\n", "EF"}},
      {"254 characters and CR LF are one line",
       long_line + "\r\nNEXT\r\n",
       255,
       {long_line + "\n", "NEXT\n"}},
      {"at most max bytes", "ABCDEF\n", 4, {"ABCD", "EF\n"}},
      {"max reached just before the line end", long_line + "x\r\n", 255, {long_line + "x", "\n"}},
      {"a lone CR is kept", "A\rB\nC\r", 255, {"A\rB\n", "C\r"}},
      {"CR CR LF", "A\r\r\n", 255, {"A\r\n"}},
      {"empty lines", "\r\n\n", 255, {"\n", "\n"}},
      {"empty file", "", 255, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    make_file("c/Work/R.TXT", c.content);
    std::unique_ptr<Stream> in = files_.open("C:\\WORK\\R.TXT", "r");
    ASSERT_NE(in, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (in->read_line(line, c.max)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(line, "");
  }
}

TEST_F(DriveFileSystemTest, RemoveMatchesWithoutRegardToCase) {
  EXPECT_TRUE(files_.remove("C:\\WORK\\ORDERS.DAT"));
  EXPECT_FALSE(fs::exists(path("c/Work/Orders.dat")));
  EXPECT_FALSE(files_.remove("C:\\WORK\\ORDERS.DAT"));
  EXPECT_FALSE(files_.remove("Q:\\X.DAT"));
}

TEST_F(DriveFileSystemTest, IdentityIsTheSameForEverySpelling) {
  make_file("c/Work/Other.dat", "");
  std::optional<FileIdentity> file = files_.identity("C:\\WORK\\ORDERS.DAT");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(files_.identity("c:\\work\\.\\data\\..\\orders.dat"), file);
  EXPECT_EQ(files_.identity("ORDERS.DAT"), file);
  EXPECT_NE(files_.identity("C:\\WORK\\OTHER.DAT"), file);
  EXPECT_EQ(files_.identity("C:\\WORK\\NONE.DAT"), std::nullopt);
  EXPECT_EQ(files_.identity("Q:\\WORK\\ORDERS.DAT"), std::nullopt);
}

TEST_F(DriveFileSystemTest, FreeSpaceOfTheFolderTheFileIsIn) {
  struct statvfs vfs;
  ASSERT_EQ(::statvfs(path("c/Work").c_str(), &vfs), 0);
  // The file need not exist yet: output files are checked as they are created.
  std::optional<DiskFree> free = files_.free_space("C:\\WORK\\NEW.DAT");
  ASSERT_TRUE(free.has_value());
  EXPECT_EQ(free->sectors_per_unit, 1u);
  EXPECT_EQ(free->bytes_per_sector, vfs.f_frsize);
  EXPECT_LE(free->units, vfs.f_blocks);
  EXPECT_EQ(files_.free_space("C:\\NONE\\X.DAT"), std::nullopt);
  EXPECT_EQ(files_.free_space("Q:\\X.DAT"), std::nullopt);
}

// A drive whose root and folder lie on different file systems: /proc has no free blocks.
TEST_F(DriveFileSystemTest, FreeSpaceIsNotTheDriveRoots) {
  struct statvfs proc, top;
  if (::statvfs("/proc", &proc) != 0 || proc.f_bavail != 0 || ::statvfs("/", &top) != 0 ||
      top.f_bavail == 0) {
    GTEST_SKIP() << "needs /proc beside a root with free space";
  }
  files_.map_drive('E', "/");
  std::optional<DiskFree> free = files_.free_space("E:\\PROC\\X");
  ASSERT_TRUE(free.has_value());
  EXPECT_EQ(free->units, 0u);
}

TEST_F(DriveFileSystemTest, OpenFileGivesTheFreeSpaceOfItsFileSystem) {
  std::unique_ptr<Stream> out = files_.open("C:\\WORK\\NEW.DAT", "w");
  ASSERT_NE(out, nullptr);
  std::optional<DiskFree> by_stream = out->free_space();
  std::optional<DiskFree> by_name = files_.free_space("C:\\WORK\\NEW.DAT");
  ASSERT_TRUE(by_stream.has_value());
  ASSERT_TRUE(by_name.has_value());
  EXPECT_EQ(by_stream->volume, by_name->volume);
  EXPECT_EQ(by_stream->bytes_per_sector, by_name->bytes_per_sector);
  out->write("X\n");
  EXPECT_TRUE(out->flush());
  EXPECT_TRUE(out->close());
}

// A device that is always full: the failed write shows on the flush and on the close.
TEST(PosixStreamTest, FailedWriteShowsOnFlushAndClose) {
  for (size_t size : {size_t{10}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    std::unique_ptr<Stream> full = open_posix_stream("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "needs /dev/full";
    full->write(std::string(size, 'x'));
    EXPECT_FALSE(full->flush());
    full->write("more");
    EXPECT_FALSE(full->flush());
    EXPECT_EQ(full->failure_code(), ENOSPC);
    EXPECT_FALSE(full->close());
  }
  std::unique_ptr<Stream> full = open_posix_stream("/dev/full", "w");
  full->write("x");
  EXPECT_FALSE(full->close());  // the close flushes and fails
}

TEST(PosixToDriveFormTest, UpperCaseWithBackslashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ann/work", "C:\\HOME\\ANN\\WORK"},
      {"/tmp/Mixed.Case-1/x", "C:\\TMP\\MIXED.CASE-1\\X"},
      {"/", "C:\\"},
  };
  for (const auto& [posix, expected] : cases) {
    SCOPED_TRACE(posix);
    EXPECT_EQ(posix_to_drive_form(posix), expected);
  }
}

}  // namespace
}  // namespace synthor
