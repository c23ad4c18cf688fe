#pragma once
// Runs vllogg headless in a scratch logbook: the installed graph definitions copied in and
// stand-ins for vltrlog and vlgrph beside it that note that they were started.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace graphtest {

namespace fs = std::filesystem;

class Logbook {
 public:
  Logbook() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("vltr_vllogg_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(fs::path(VLTR_BIN_DIR) / "vllogg", dir_ / "vllogg");
    fs::copy_file(fs::path(VLTR_SHARE_DIR) / "VLGRPH.DTA", dir_ / "VLGRPH.DTA");
    for (const char* program : {"vltrlog", "vlgrph"}) {
      Write(program, std::string("#!/bin/sh\nprintf '%s' \"$*\" > ") + program + ".started\n");
      fs::permissions(dir_ / program, fs::perms::owner_all);
    }
  }
  ~Logbook() { fs::remove_all(dir_); }

  // Runs vllogg with the tail on the key script; its exit status.
  int Run(const std::string& tail, const std::string& keys) {
    fs::remove(dir_ / "dump.txt");
    Write("keys.txt", keys);
    const std::string cmd = "cd '" + dir_.string() +
                            "' && env VLTR_SOUND=off VLTR_SCREEN_DUMP=dump.txt VLTR_KEYS=@keys.txt "
                            "./vllogg " + tail + " 2>stderr.txt >stdout.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string File(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Has(const std::string& name) const { return fs::exists(dir_ / name); }
  bool ChartStarted() const { return Has("vlgrph.started"); }
  bool MainLogStarted() const { return Has("vltrlog.started"); }

  std::vector<std::string> Screens() const {
    std::vector<std::string> screens;
    std::istringstream in(File("dump.txt"));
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
  static std::string RowOf(const std::string& screen, int r) {
    std::istringstream in(screen);
    std::string line;
    for (int i = 1; i <= r && std::getline(in, line); ++i) {
    }
    return line;
  }
  // The last screen (the one the program ended on).
  std::string LastScreen() const {
    auto s = Screens();
    return s.empty() ? "" : s.back();
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// CR LF lines.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace graphtest
