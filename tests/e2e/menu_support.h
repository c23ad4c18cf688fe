#pragma once
// What the main menu's end-to-end tests share: a logbook, scratch folders, and running a
// program without a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace menu_e2e {

namespace fs = std::filesystem;

using testdir::Outcome;
using testdir::RunCommand;

inline const std::string kVltrlog = std::string(VLTR_BIN_DIR) + "/vltrlog";

// Folders of this test process, removed when it ends.
class Scratch {
 public:
  fs::path Folder(const std::string& name) const {
    fs::create_directories(root_.path() / name);
    return root_.path() / name;
  }

 private:
  testdir::TempDir root_{false};
};

inline const Scratch& Folders() {
  static const Scratch scratch;
  return scratch;
}

// A logbook made the way a user makes one.
inline const std::string& LogbookDir() {
  static const std::string dir = [] {
    std::string d = Folders().Folder("logbook").string();
    Outcome init = RunCommand(kVltrlog, {"--init", d});
    EXPECT_EQ(init.status, 0) << init.err;
    return d;
  }();
  return dir;
}

// The screens of a dump file (25 lines and "--" each); what follows the last "--" goes to
// trailing when asked for.
using Screen = std::vector<std::string>;
inline std::vector<Screen> ReadDump(const fs::path& dump, std::string* trailing = nullptr) {
  std::ifstream in(dump, std::ios::binary);
  std::vector<Screen> screens;
  Screen screen;
  for (std::string line; std::getline(in, line);) {
    if (line == "--") {
      screens.push_back(screen);
      screen.clear();
    } else {
      screen.push_back(line);
    }
  }
  if (trailing)
    for (const std::string& l : screen) *trailing += l + "\n";
  return screens;
}

}  // namespace menu_e2e
