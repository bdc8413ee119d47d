#pragma once
// Drive-letter names on a POSIX file system. Each mapped letter stands for a folder (the real
// host maps C: to "/"); a name is resolved component by component: "." and empty components
// are dropped, ".." goes up but never above the drive's root, and each existing component is
// matched without regard to case (an exact match wins). What does not exist keeps the
// program's spelling, so a created file gets the upper-case name the program holds.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "host/host.h"

namespace synthor {

class DriveFileSystem {
 public:
  // Maps a drive letter (A to Z) to a folder; an empty folder unmaps it.
  void map_drive(char letter, std::string folder);
  const std::string& drive_folder(char letter) const;
  // The folder that relative names are under, in drive-letter form.
  void set_base_path(std::string base_path) { base_path_ = std::move(base_path); }
  // How long a folder must have stood unchanged before its listing, read to match a name
  // without regard to case, is kept for the next names (2 seconds; tests set 0).
  void keep_listings_after(double seconds) { keep_after_ = seconds; }

  // The POSIX path of a full name, or nothing when its drive is not mapped or the name holds
  // a NUL byte.
  std::optional<std::string> resolve(const std::string& full_name) const;

  // A file opened for reading keeps a buffer of what it read; after this file system has
  // opened or removed another file, its next line read checks first whether the file changed
  // since, and reads it again from the same place if so. So a table file changed between two
  // steps of a run (loading, then making records) is read as it is now, while the lines read
  // within one step cost no system call.
  std::unique_ptr<Stream> open(const std::string& full_name, const std::string& mode) const;
  bool exists(const std::string& full_name) const;
  NameKind name_kind(const std::string& full_name) const;
  // Whether another open file description holds the lock of the regular file.
  bool in_use(const std::string& full_name) const;
  bool remove(const std::string& full_name) const;
  std::optional<DiskFree> free_space(const std::string& full_name) const;
  std::optional<FileIdentity> identity(const std::string& full_name) const;

 private:
  // The entry of `folder` that `component` names: itself when it exists, else the first entry
  // (in byte order) that matches without regard to case, else nothing.
  std::optional<std::string> match_entry(const std::string& folder,
                                         const std::string& component) const;

  // A folder as it stood when it was listed: a name added, removed or renamed in it changes
  // its modification and change times (and mostly its size or its link count).
  struct FolderStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified_seconds = 0;
    int64_t modified_nanoseconds = 0;
    int64_t changed_seconds = 0;
    int64_t changed_nanoseconds = 0;
    int64_t size = 0;
    uint64_t links = 0;
    bool operator==(const FolderStamp&) const = default;
  };
  // The entries of a folder by their names in upper case, each the first in byte order.
  struct FolderListing {
    FolderStamp stamp;
    std::unordered_map<std::string, std::string> by_upper_case;
  };

  std::array<std::string, 26> folders_;
  std::string base_path_ = "C:\\";
  // Opens and removes made so far; the readers opened here watch it.
  std::shared_ptr<uint64_t> operations_ = std::make_shared<uint64_t>(0);
  // The folders listed to match names without regard to case, each read again once it has
  // changed: a run resolves each of its names through the same folders.
  // Not safe to share between threads: only the thread that makes the records resolves names.
  mutable std::unordered_map<std::string, FolderListing> listings_;
  double keep_after_ = 2.0;
};

// A file stream, opened as binary: a reader with a buffer of its own, a writer over stdio. A
// reader given `operations` checks whether its file changed whenever that count has moved
// since its last line. A regular file opened for writing is locked (flock, exclusive) before
// it is emptied, and holds the lock until it is closed; one that another holds locked does
// not open.
std::unique_ptr<Stream> open_posix_stream(const std::string& path, const std::string& mode,
                                          std::shared_ptr<const uint64_t> operations = nullptr);

// "/home/ann/work" as "C:\HOME\ANN\WORK".
std::string posix_to_drive_form(const std::string& posix_path);

}  // namespace synthor
