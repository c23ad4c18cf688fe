// vlgrph inside a real tmux (which shows no images as Debian builds it): the question goes
// to tmux alone, the text chart comes up, and a key returns to vltrlog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/logbook.h"
#include "tests/charts/support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(Tmux, TheTextChartComesUpAndAKeyReturns) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  testdir::TempDir dir;
  fs::copy_file(fs::path(VLTR_BIN_DIR) / "vlgrph", dir.path() / "vlgrph");
  fs::copy_file(fs::path(VLTR_SOURCE_DIR) / "tests/charts/fixtures/bar2.dat", dir.path() / "VLGRPH.DAT");
  testdir::WriteFile(dir.path() / "vltrlog", "#!/bin/sh\necho started > returned.txt\n");
  fs::permissions(dir.path() / "vltrlog", fs::perms::owner_all);
  chartstest::WriteFonts(dir.path());
  testdir::CopyGeneralLibrary(dir.path());
  const std::string tmux = "tmux -L vltr-chart-test-" + std::to_string(::getpid()) + " -f /dev/null ";
  const std::string start = tmux + "new-session -d -x 80 -y 25 -s chart \"cd '" + dir.path().string() +
                            "' && env -u VLTR_IMAGE -u VLTR_KEYS TERM=tmux-256color ./vlgrph; sleep 5\"";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string screen;
  for (int k = 0; k < 100 && screen.find("any other key") == std::string::npos; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = Output(tmux + "capture-pane -p -t chart");
  }
  for (const char* t : {"Miles vs Goal", "440", "330", "Jan", "Dec", "Actual Miles", "Mileage Goal"})
    EXPECT_NE(screen.find(t), std::string::npos) << t << "\n" << screen;
  Output(tmux + "send-keys -t chart x");
  for (int k = 0; k < 50 && !fs::exists(dir.path() / "returned.txt"); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(fs::exists(dir.path() / "returned.txt"));
  Output(tmux + "kill-server 2>/dev/null");
}

}  // namespace
