#pragma once
// What the main menu's end-to-end tests share: a logbook, scratch folders, and running a
// program without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace menu_e2e {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out, err;
};

// Runs a program without a terminal (stdin from /dev/null) and collects what it writes.
inline Outcome RunCommand(const std::string& exe, const std::vector<std::string>& args,
                          const std::string& cwd = "",
                          const std::vector<std::string>& env = {}) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    unsetenv("VLTR_KEYS");
    unsetenv("VLTR_SCREEN_DUMP");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  Outcome r;
  // Small outputs: reading one pipe to its end and then the other cannot block.
  auto drain = [](int fd, std::string& into) {
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) into.append(buf, static_cast<size_t>(n));
    close(fd);
  };
  drain(outPipe[0], r.out);
  drain(errPipe[0], r.err);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

inline const std::string kVltrlog = std::string(VLTR_BIN_DIR) + "/vltrlog";

// Folders of this test process, removed when it ends.
class Scratch {
 public:
  Scratch() {
    root_ = fs::path(::testing::TempDir()) / ("menu-e2e-" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Folder(const std::string& name) const {
    fs::create_directories(root_ / name);
    return root_ / name;
  }

 private:
  fs::path root_;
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
