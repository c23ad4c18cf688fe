#pragma once
// Runs a calculator program headless in a scratch logbook: the installed data copied in, a
// stand-in vltrlog beside it that notes the keys it was handed, and the screens dumped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/logbook.h"
#include "tests/support/temp_dir.h"

namespace calctest {

namespace fs = std::filesystem;

using testdir::ReadFile;
using testdir::WriteFile;

class Logbook {
 public:
  Logbook(const std::string& program, const std::vector<std::string>& dataFiles) {
    program_ = program;
    fs::copy_file(fs::path(VLTR_BIN_DIR) / program, dir_ / program);
    for (const std::string& f : dataFiles) fs::copy_file(fs::path(VLTR_SHARE_DIR) / f, dir_ / f);
    testdir::CopyGeneralLibrary(dir_);
    WriteFile(dir_ / "vltrlog", "#!/bin/sh\nprintf 'started %s' \"$VLTR_KEYS\" > returned.txt\n");
    fs::permissions(dir_ / "vltrlog", fs::perms::owner_all);
  }

  // Runs the program on the key script; its exit status (3: the script ran out).
  int Run(const std::string& keys) {
    fs::remove(dir_ / "dump.txt");
    WriteFile(dir_ / "keys.txt", keys);
    const std::string cmd = "cd '" + dir_.string() +
                            "' && env -u VLTR_LPT1 VLTR_SOUND=off VLTR_SCREEN_DUMP=dump.txt "
                            "VLTR_KEYS=@keys.txt ./" + program_ + " 2>stderr.txt >stdout.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The screens of the dump (each 25 rows joined by '\n').
  std::vector<std::string> Screens() const {
    std::vector<std::string> screens;
    std::istringstream in(ReadFile(dir_ / "dump.txt"));
    std::string line, screen;
    while (std::getline(in, line)) {
      if (line == "--") {
        screens.push_back(screen);
        screen.clear();
      } else {
        screen += line + "\n";
      }
    }
    return screens;
  }
  // Row r (1-based) of a dumped screen.
  static std::string RowOf(const std::string& screen, int r) {
    std::istringstream in(screen);
    std::string line;
    for (int i = 1; i <= r && std::getline(in, line); ++i) {
    }
    return line;
  }
  bool Returned() const { return fs::exists(dir_ / "returned.txt"); }
  std::string File(const std::string& name) const { return ReadFile(dir_ / name); }
  bool Has(const std::string& name) const { return fs::exists(dir_ / name); }
  const fs::path& Dir() const { return dir_; }

 private:
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  std::string program_;
};

}  // namespace calctest
