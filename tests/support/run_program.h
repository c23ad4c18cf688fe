#pragma once
// Running one of the suite's programs (or a test program) without a terminal: stdin from
// /dev/null, what it writes collected, its exit status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testdir {

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out, err;
};

// The status when the program could not be started at all, apart from any of the suite's.
constexpr int kNotStarted = 99;

// Runs exe with args in cwd (empty: this one). VLTR_KEYS and VLTR_SCREEN_DUMP are cleared,
// then env ("NAME=value") is set.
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
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(kNotStarted);
    unsetenv("VLTR_KEYS");
    unsetenv("VLTR_SCREEN_DUMP");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(kNotStarted);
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

}  // namespace testdir
