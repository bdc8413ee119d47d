#include "host/drive_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "host/write_behind.h"

namespace synthor {
namespace {

constexpr size_t kMostListedNames = 4096;  // in a folder listing kept

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The first entry of `folder` (in byte order) that matches `component` without regard to
// case, read from the folder as it is.
std::optional<std::string> search_folder(const std::string& folder, const std::string& component) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (same_ignoring_case(name, component) && (!best || name < *best)) best = name;
  }
  ::closedir(dir);
  return best;
}

// Whether the folder's entries have stood unchanged for `seconds` by the system's clock.
bool unchanged_for(const struct stat& st, double seconds) {
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  auto age = [&](const struct timespec& t) {
    return static_cast<double>(now.tv_sec - t.tv_sec) +
           static_cast<double>(now.tv_nsec - t.tv_nsec) / 1e9;
  };
  return age(st.st_mtim) >= seconds && age(st.st_ctim) >= seconds;
}

std::string upper_case(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A file opened for writing, through stdio. Whole blocks of a regular file are written behind
// by the process's writer thread: every other call first waits for the stream's block in
// flight, so the stream behaves as if it had been written at once.
class PosixStream : public Stream {
 public:
  static constexpr size_t kBufferSize = size_t{1} << 16;

  PosixStream(FILE* file, bool regular) : file_(file), regular_(regular) {
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  }
  ~PosixStream() override {
    settle();
    if (file_ != nullptr) std::fclose(file_);
  }
  void write(std::string_view bytes) override {
    settle();
    if (file_ == nullptr || failed_) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
  }
  Handed hand_on(std::unique_ptr<char[]>& buffer, size_t size, size_t capacity) override {
    WriteBehind* behind = writer_for(size);
    if (behind == nullptr) return Stream::hand_on(buffer, size, capacity);
    // What stdio holds goes first, so that the block comes after it.
    if (std::fflush(file_) != 0) {
      fail(errno);
      return Handed::kFailed;
    }
    if (!behind->hand_on(fileno(file_), buffer, size, capacity, &behind_error_)) {
      return Stream::hand_on(buffer, size, capacity);
    }
    behind_ = behind;
    return Handed::kEarlierWritten;
  }
  // A file written is never read: reading goes through PosixReader.
  bool read_line(std::string&, size_t) override { return false; }
  // The descriptor's place and what stdio still holds (stdio's own count does not know the
  // blocks written behind).
  int64_t tell() override {
    settle();
    if (file_ == nullptr) return -1;
    off_t at = ::lseek(fileno(file_), 0, SEEK_CUR);
    return at < 0 ? -1 : static_cast<int64_t>(at) + static_cast<int64_t>(__fpending(file_));
  }
  bool seek(int64_t position) override {
    settle();
    return fseeko(file_, position, SEEK_SET) == 0;
  }
  bool close() override {
    settle();
    FILE* file = file_;
    file_ = nullptr;
    if (file == nullptr) return false;
    bool written = !failed_ && std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
  }
  bool flush() override {
    settle();
    if (file_ == nullptr) return false;
    if (!failed_ && (std::fflush(file_) != 0 || std::ferror(file_) != 0)) fail(errno);
    return !failed_;
  }
  bool truncate(int64_t size) override {
    settle();
    if (file_ == nullptr) return false;
    struct stat st;
    if (::fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // What stdio still holds would otherwise be written at the close, after the cut.
    __fpurge(file_);
    return ::ftruncate(fileno(file_), size) == 0 && fseeko(file_, size, SEEK_SET) == 0;
  }
  int failure_code() const override { return failure_code_; }
  std::optional<DiskFree> free_space() override {
    settle();  // the block in flight takes its room first
    struct statvfs vfs;
    struct stat st;
    if (file_ == nullptr || ::fstatvfs(fileno(file_), &vfs) != 0 ||
        ::fstat(fileno(file_), &st) != 0) {
      return std::nullopt;
    }
    return DiskFree{vfs.f_bavail, 1, vfs.f_frsize, static_cast<uint64_t>(st.st_dev)};
  }

 private:
  void fail(int code) {
    failed_ = true;
    failure_code_ = code;
  }
  // The writer for a block of `size` bytes of this stream, after its block in flight: none for
  // a small block, a stream that is not a regular file or has failed, or where there is no
  // writer (the block is then written at once).
  WriteBehind* writer_for(size_t size) {
    settle();
    if (!regular_ || file_ == nullptr || failed_ || size < kBufferSize) return nullptr;
    return WriteBehind::of_process();
  }
  // Waits for the stream's block in flight, and takes on its failure.
  void settle() {
    if (behind_ == nullptr) return;
    behind_->wait();
    behind_ = nullptr;
    if (behind_error_ != 0 && !failed_) fail(behind_error_);
  }

  FILE* file_;
  bool regular_;
  bool failed_ = false;
  int failure_code_ = 0;
  WriteBehind* behind_ = nullptr;  // the writer of the block in flight, if any
  int behind_error_ = 0;
};

// A file opened for reading, with its own buffer: lines are cut from the buffer a run of bytes
// at a time, and a seek to a place the buffer holds (a table going back to its first value)
// moves within it instead of reading the file again, unless the file has changed since. The
// first line read after the file system opened or removed another file checks the same, so
// a file that changed while the run went on to other files is read anew from where it was.
// A file that can seek is read at the reader's own position (pread), never at the descriptor's,
// so that the copies of the process that share the descriptor each read their own way.
class PosixReader : public Stream {
 public:
  PosixReader(int fd, std::shared_ptr<const uint64_t> operations)
      : fd_(fd),
        operations_(std::move(operations)),
        seen_operations_(operations_ ? *operations_ : 0),
        buffer_(kBufferSize),
        seekable_(::lseek(fd, 0, SEEK_CUR) == 0) {}
  ~PosixReader() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(std::string_view) override {}
  bool read_line(std::string& line, size_t max) override {
    line.clear();
    if (operations_ && *operations_ != seen_operations_) {
      seen_operations_ = *operations_;
      if (!unchanged()) forget_buffer();
    }
    while (line.size() < max) {
      if (at_ == end_ && !fill()) break;
      size_t span = std::min(end_ - at_, max - line.size());
      const char* start = buffer_.data() + at_;
      size_t run = 0;
      while (run < span && start[run] != '\n' && start[run] != '\r') ++run;
      line.append(start, run);
      at_ += run;
      if (run == span) continue;
      char c = buffer_[at_++];
      if (c == '\r') {
        if (at_ == end_) fill();
        if (at_ < end_ && buffer_[at_] == '\n') {
          ++at_;
          c = '\n';
        }
      }
      line += c;
      if (c == '\n') break;
    }
    return !line.empty();
  }
  int64_t tell() override { return start_ + static_cast<int64_t>(at_); }
  bool seek(int64_t position) override {
    if (position >= start_ && position <= start_ + static_cast<int64_t>(end_) && unchanged()) {
      // The file is as it was when read, so an end found is still its end.
      at_ = static_cast<size_t>(position - start_);
      return true;
    }
    if (position < 0 || !seekable_) return false;
    start_ = position;
    at_ = end_ = 0;
    at_end_ = false;
    return true;
  }
  bool close() override {
    int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
  }

 private:
  static constexpr size_t kBufferSize = 1 << 16;

  // Drops what the buffer holds (the file changed since it was read) and goes on reading the
  // file from the same position, as a reader without a buffer would.
  void forget_buffer() {
    if (!seekable_) return;
    int64_t here = tell();
    start_ = here;
    at_ = end_ = 0;
    at_end_ = false;
  }

  // The next bytes of the file after those the buffer holds; false at the end or on failure.
  // The end, once found, holds until the next seek.
  bool fill() {
    if (fd_ < 0 || at_end_) return false;
    ssize_t got;
    off_t from = static_cast<off_t>(start_ + static_cast<int64_t>(end_));
    do {
      got = seekable_ ? ::pread(fd_, buffer_.data(), buffer_.size(), from)
                      : ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      at_end_ = got == 0;
      return false;
    }
    filled_ = stamp();
    start_ += static_cast<int64_t>(end_);
    at_ = 0;
    end_ = static_cast<size_t>(got);
    return true;
  }

  // The size and modification time of the file, to tell whether the buffer still holds it.
  struct Stamp {
    int64_t size = -1;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return Stamp{};
    return Stamp{static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                 static_cast<int64_t>(st.st_mtim.tv_nsec)};
  }
  bool unchanged() const {
    Stamp now = stamp();
    return now.size >= 0 && now == filled_;
  }

  int fd_;
  std::shared_ptr<const uint64_t> operations_;  // of the file system that opened the file
  uint64_t seen_operations_;
  Stamp filled_;
  std::vector<char> buffer_;
  int64_t start_ = 0;  // the file position of the buffer's first byte
  size_t at_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
  bool seekable_;  // a file, not a pipe: read with pread
};

}  // namespace

void DriveFileSystem::map_drive(char letter, std::string folder) {
  int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (index >= 0 && index < 26) folders_[index] = std::move(folder);
}

const std::string& DriveFileSystem::drive_folder(char letter) const {
  static const std::string kNone;
  int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  return index >= 0 && index < 26 ? folders_[index] : kNone;
}

std::optional<std::string> DriveFileSystem::match_entry(const std::string& folder,
                                                       const std::string& component) const {
  std::string exact = folder + "/" + component;
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return component;
  struct stat folder_st;
  if (::stat(folder.c_str(), &folder_st) != 0) return std::nullopt;
  FolderStamp stamp{static_cast<uint64_t>(folder_st.st_dev),
                    static_cast<uint64_t>(folder_st.st_ino),
                    static_cast<int64_t>(folder_st.st_mtim.tv_sec),
                    static_cast<int64_t>(folder_st.st_mtim.tv_nsec),
                    static_cast<int64_t>(folder_st.st_ctim.tv_sec),
                    static_cast<int64_t>(folder_st.st_ctim.tv_nsec),
                    static_cast<int64_t>(folder_st.st_size),
                    static_cast<uint64_t>(folder_st.st_nlink)};
  // A kept listing answers for a folder unchanged since, where the entry it names is still
  // there; a name it does not hold is looked for in the folder as it is now.
  std::string upper = upper_case(component);
  auto known = listings_.find(folder);
  if (known != listings_.end() && known->second.stamp == stamp) {
    auto match = known->second.by_upper_case.find(upper);
    if (match != known->second.by_upper_case.end() &&
        ::lstat((folder + "/" + match->second).c_str(), &st) == 0) {
      return match->second;
    }
  }
  if (known != listings_.end()) listings_.erase(known);
  // Kept only for a folder that has stood unchanged for a while: a change in the same tick of
  // a coarse file clock as the last one could leave its stamp as it was, and a folder changed
  // that long ago is changed again only in a later tick. Another is searched as it is.
  if (!unchanged_for(folder_st, keep_after_)) return search_folder(folder, component);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  FolderListing listing;
  listing.stamp = stamp;  // taken before the folder is read: a change made meanwhile shows
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [at, added] = listing.by_upper_case.try_emplace(upper_case(name), name);
    if (!added && name < at->second) at->second = name;
  }
  ::closedir(dir);
  auto match = listing.by_upper_case.find(upper);
  std::optional<std::string> found;
  if (match != listing.by_upper_case.end()) found = match->second;
  // A folder of very many names is searched each time rather than held in memory.
  if (listing.by_upper_case.size() <= kMostListedNames) {
    listings_.emplace(folder, std::move(listing));
  }
  return found;
}

std::optional<std::string> DriveFileSystem::resolve(const std::string& full_name) const {
  // The system would read such a name only up to its NUL byte: another file.
  if (full_name.find('\0') != std::string::npos) return std::nullopt;
  // Split off the drive; a name without one is on C: when rooted, else under the base path.
  std::string name = full_name;
  char drive = 'C';
  bool has_drive = name.size() >= 2 && name[1] == ':' &&
                   std::isalpha(static_cast<unsigned char>(name[0]));
  if (has_drive) {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    name = name.substr(2);
  }
  bool rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
  if (!rooted) {
    const std::string& base = base_path_;
    bool base_has_drive = base.size() >= 2 && base[1] == ':';
    char base_drive = base_has_drive
                          ? static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])))
                          : 'C';
    if (!has_drive || drive == base_drive) {
      drive = base_drive;
      name = (base_has_drive ? base.substr(2) : base) + "\\" + name;
    }
  }
  const std::string& root = drive_folder(drive);
  if (root.empty()) return std::nullopt;

  std::vector<std::string> components;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.push_back(part);
    }
    start = end + 1;
  }

  std::string path = root == "/" ? "" : root;
  bool existing = true;
  for (const std::string& part : components) {
    std::optional<std::string> entry;
    if (existing) entry = match_entry(path.empty() ? "/" : path, part);
    if (!entry) existing = false;
    path += "/" + (entry ? *entry : part);
  }
  return path.empty() ? "/" : path;
}

std::unique_ptr<Stream> DriveFileSystem::open(const std::string& full_name,
                                              const std::string& mode) const {
  std::optional<std::string> path = resolve(full_name);
  if (!path) return nullptr;
  ++*operations_;
  return open_posix_stream(*path, mode, operations_);
}

bool DriveFileSystem::exists(const std::string& full_name) const {
  std::optional<std::string> path = resolve(full_name);
  struct stat st;
  return path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

NameKind DriveFileSystem::name_kind(const std::string& full_name) const {
  std::optional<std::string> path = resolve(full_name);
  struct stat st;
  if (!path || ::lstat(path->c_str(), &st) != 0) return NameKind::kNothing;
  if (S_ISREG(st.st_mode)) return NameKind::kFile;
  if (S_ISLNK(st.st_mode)) return NameKind::kLink;
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return NameKind::kStream;
  return NameKind::kOther;
}

bool DriveFileSystem::in_use(const std::string& full_name) const {
  std::optional<std::string> path = resolve(full_name);
  if (!path) return false;
  // Non-blocking, so that a named pipe without a writer does not hold the probe up.
  int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool locked = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // and with it the probe's own lock
  return locked;
}

bool DriveFileSystem::remove(const std::string& full_name) const {
  std::optional<std::string> path = resolve(full_name);
  if (!path) return false;
  ++*operations_;
  return ::unlink(path->c_str()) == 0;
}

std::optional<DiskFree> DriveFileSystem::free_space(const std::string& full_name) const {
  std::optional<std::string> path = resolve(full_name);
  if (!path) return std::nullopt;
  std::string folder = path->substr(0, path->rfind('/'));
  const char* where = folder.empty() ? "/" : folder.c_str();
  struct statvfs vfs;
  struct stat st;
  if (::statvfs(where, &vfs) != 0 || ::stat(where, &st) != 0) return std::nullopt;
  return DiskFree{vfs.f_bavail, 1, vfs.f_frsize, static_cast<uint64_t>(st.st_dev)};
}

std::optional<FileIdentity> DriveFileSystem::identity(const std::string& full_name) const {
  std::optional<std::string> path = resolve(full_name);
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::unique_ptr<Stream> open_posix_stream(const std::string& path, const std::string& mode,
                                          std::shared_ptr<const uint64_t> operations) {
  bool reading = !mode.empty() && mode[0] == 'r';
  if (reading) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;
  }
  if (reading) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixReader>(fd, std::move(operations));
  }
  // Created or opened as it is, locked, and only then emptied: a file that another run
  // writes is left as it is.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A file system without advisory locks (an error other than "held") is written anyway.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // An empty file is not truncated: on some file systems (ext4) a truncated file is
    // written out to the disk when it is closed, which makes the run wait for the disk.
    if (held || (::fstat(fd, &st) == 0 && st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
      ::close(fd);
      return nullptr;
    }
  }
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixStream>(file, S_ISREG(st.st_mode));
}

std::string posix_to_drive_form(const std::string& posix_path) {
  std::string out = "C:";
  for (char c : posix_path) {
    out += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (out == "C:") out += '\\';
  return out;
}

}  // namespace synthor
