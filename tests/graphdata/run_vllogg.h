#pragma once
// Runs vllogg headless in a scratch logbook (the calculators' test logbook: the program and
// the installed graph definitions copied in, a stand-in vltrlog), with a stand-in vlgrph that
// notes that it was started, and the graph number as the command tail.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gearcalc/calc_run.h"

namespace graphtest {

class Logbook : public calctest::Logbook {
 public:
  Logbook() : calctest::Logbook("vllogg", {"VLGRPH.DTA"}) {
    calctest::WriteFile(Dir() / "vlgrph", "#!/bin/sh\nprintf 'started' > vlgrph.started\n");
    std::filesystem::permissions(Dir() / "vlgrph", std::filesystem::perms::owner_all);
  }

  // Runs vllogg with the tail on the key script; its exit status.
  int Run(const std::string& tail, const std::string& keys) {
    std::filesystem::remove(Dir() / "dump.txt");
    Write("keys.txt", keys);
    const std::string cmd = "cd '" + Dir().string() +
                            "' && env VLTR_SOUND=off VLTR_SCREEN_DUMP=dump.txt VLTR_KEYS=@keys.txt "
                            "./vllogg " + tail + " 2>stderr.txt >stdout.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Write(const std::string& name, const std::string& bytes) const {
    calctest::WriteFile(Dir() / name, bytes);
  }
  bool ChartStarted() const { return Has("vlgrph.started"); }
  bool MainLogStarted() const { return Returned(); }
  // The screen the program ended on.
  std::string LastScreen() const {
    auto s = Screens();
    return s.empty() ? "" : s.back();
  }
};

// CR LF lines.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace graphtest
