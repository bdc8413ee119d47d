#pragma once
// Drive-letter names on a POSIX file system. Each mapped letter stands for a folder (the real
// host maps C: to "/"); a name is resolved component by component: "." and empty components
// are dropped, ".." goes up but never above the drive's root, and each existing component is
// matched without regard to case (an exact match wins). What does not exist keeps the
// program's spelling, so a created file gets the upper-case name the program holds.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "host/host.h"

namespace synthor {

class DriveFileSystem {
 public:
  // Maps a drive letter (A to Z) to a folder; an empty folder unmaps it.
  void map_drive(char letter, std::string folder);
  const std::string& drive_folder(char letter) const;
  // The folder that relative names are under, in drive-letter form.
  void set_base_path(std::string base_path) { base_path_ = std::move(base_path); }

  // The POSIX path of a full name, or nothing when its drive is not mapped or the name holds
  // a NUL byte.
  std::optional<std::string> resolve(const std::string& full_name) const;

  std::unique_ptr<Stream> open(const std::string& full_name, const std::string& mode) const;
  bool exists(const std::string& full_name) const;
  bool remove(const std::string& full_name) const;
  std::optional<DiskFree> free_space(const std::string& full_name) const;
  std::optional<FileIdentity> identity(const std::string& full_name) const;

 private:
  std::array<std::string, 26> folders_;
  std::string base_path_ = "C:\\";
};

// A buffered file stream over stdio, opened as binary.
std::unique_ptr<Stream> open_posix_stream(const std::string& path, const std::string& mode);

// "/home/ann/work" as "C:\HOME\ANN\WORK".
std::string posix_to_drive_form(const std::string& posix_path);

}  // namespace synthor
