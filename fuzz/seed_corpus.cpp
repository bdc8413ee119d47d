// Writes the seed corpora of the fuzz targets from the project's own definitions:
//   synthor_seed_corpus CASES_FOLDER EXAMPLES_FOLDER OUT_FOLDER
// OUT/loader gets the files of every whole-program case (the first as the definition, the
// others after a line "%% file NAME") and every example, and OUT/generate the same bytes as
// choices of its definitions; OUT/spec gets
// one field data specification a file (the console lines of the cases and the types' own
// forms); OUT/test_mode gets the console lines of each case, and all specifications, as
// line-separated console input.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_file.h"
#include "render.h"

namespace fs = std::filesystem;
using synthor::testing::Block;
using synthor::testing::Case;
using synthor::testing::CaseFile;

namespace {

// One of each element form, with the lists of the targets' definition.
const char* const kSpecifications[] = {
    "choice;;colours",
    "CHOICE;5;COLOURS;S;2",
    "CHOICE;;<LIST>;R;3",
    "CHOICE;;COLOURS;C",
    "COUNT;;ORDERNO;N",
    "COUNT;6;ORDERNO;H;Z;-2",
    "COUNT;;COLOURNO;N;S;1",
    "COUNTSET;;CODE;I",
    "COUNTSET;8;CODE",
    "DATETIME;YMD&\" \"&HMS24;+1D&-2H",
    "INTEGER;4;1;100;N;Z",
    "INTEGER;;-50;50;B",
    "PROJECT;10",
    "TABLE;;NAMES",
    "TABLE;12;NAMES;2",
    "TEXT;20;WORD;U",
    "TEXT;;NAME;M;\"..\"",
    "\"abc\" + \"def\"",
    "\"No. \" + COUNT;;ORDERNO;N + \" of \" + TABLE;;NAMES",
    "\"a\\\"b\" + INTEGER;;1;9;N",
    "=",
    "nosuch;1",
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Corpus {
 public:
  explicit Corpus(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }
  // Writes each distinct seed once.
  void add(const std::string& seed) {
    if (!seen_.insert(seed).second) return;
    std::ofstream(folder_ / ("seed-" + std::to_string(seen_.size())), std::ios::binary) << seed;
  }
  size_t size() const { return seen_.size(); }

 private:
  fs::path folder_;
  std::set<std::string> seen_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: synthor_seed_corpus CASES_FOLDER EXAMPLES_FOLDER OUT_FOLDER\n";
    return 2;
  }
  fs::path out = argv[3];
  Corpus loader(out / "loader");
  Corpus spec(out / "spec");
  Corpus test_mode(out / "test_mode");
  Corpus generate(out / "generate");
  // Choices that are all the first, all the last, and counting up.
  generate.add(std::string(64, '\0'));
  generate.add(std::string(64, '\xFF'));
  std::string counting;
  for (int i = 0; i < 256; ++i) counting += static_cast<char>(i);
  generate.add(counting);

  std::string all_specifications;
  for (const char* text : kSpecifications) {
    spec.add(text);
    all_specifications += std::string(text) + "\n";
  }
  test_mode.add(all_specifications);

  for (const std::string& path : synthor::testing::case_files(argv[1])) {
    CaseFile file = synthor::testing::read_case_file(path);
    for (const Case& c : file.cases) {
      std::string console;
      std::string files;
      for (const Block& block : c.blocks) {
        if (block.kind == "file") {
          if (!files.empty()) {
            if (files.back() != '\n') files += '\n';
            files += "%% file " + block.argument + "\n";
          }
          files += synthor::testing::unrender(synthor::testing::expand_repeats(block.text()));
        } else if (block.kind == "set" && block.argument.rfind("input ", 0) == 0) {
          std::string line = synthor::testing::unrender(block.argument.substr(6));
          spec.add(line);
          console += line + "\n";
        }
      }
      if (!files.empty()) {
        loader.add(files);
        generate.add(files);
      }
      if (!console.empty()) test_mode.add(console);
    }
  }
  for (const auto& entry : fs::directory_iterator(argv[2])) {
    if (entry.is_regular_file()) {
      loader.add(read_text(entry.path()));
      generate.add(read_text(entry.path()));
    }
  }
  std::cout << "Seeds: " << loader.size() << " loader, " << spec.size() << " spec, "
            << test_mode.size() << " test_mode, " << generate.size() << " generate\n";
  return 0;
}
