// The folders of src/ are floors: the program's code in each may include headers of its own
// floor and of the floors below it, never of one above. A lower floor that reached up would
// make the subsystems depend on one another in a circle. Unit tests beside the code may use
// the whole program (the driver loads a definition for them), so they are not held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

// From the ground up.
const std::vector<std::string> kFloors = {"host",  "core",   "language", "lists",  "datatypes",
                                          "paths", "schema", "generate", "report", "app"};

int floor_of(const std::string& folder) {
  auto at = std::find(kFloors.begin(), kFloors.end(), folder);
  return at == kFloors.end() ? -1 : static_cast<int>(at - kFloors.begin());
}

TEST(IncludeOrder, NoFolderIncludesAFolderAboveIt) {
  const fs::path root = fs::path(SYNTHOR_SOURCE_DIR) / "src";
  std::vector<std::string> upward;
  std::set<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::string file = fs::relative(entry.path(), root).generic_string();
    if (file.ends_with("_test.cpp")) continue;
    std::string folder = file.substr(0, file.find('/'));
    folders.insert(folder);
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const std::string prefix = "#include \"";
      if (line.rfind(prefix, 0) != 0) continue;
      std::string header = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
      size_t slash = header.find('/');
      if (slash == std::string::npos) continue;  // test support beside the tests
      if (floor_of(header.substr(0, slash)) > floor_of(folder)) {
        upward.push_back(file + " includes " + header);
      }
    }
  }
  EXPECT_EQ(upward, std::vector<std::string>{});
  // Every folder has its floor, so a new one cannot slip past the rule.
  for (const std::string& folder : folders) {
    if (folder.find('.') != std::string::npos) continue;  // a file at the top of src/
    EXPECT_GE(floor_of(folder), 0) << "src/" << folder << " has no floor";
  }
}

}  // namespace
}  // namespace synthor::testing
