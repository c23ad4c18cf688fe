#include "services/launch.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "console/tones.h"
#include "services/stderr_report.h"
#include "services/text.h"

namespace services {
namespace {

bool EndsWithExe(std::string_view s) { return s.size() >= 4 && EqualNoCase(s.substr(s.size() - 4), ".EXE"); }

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

[[noreturn]] void ExecOrDie(const std::string& executable, const std::vector<std::string>& args) {
  const std::string path = SiblingPath(executable);
  console::HandOver();
  std::fflush(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  const int err = errno;
  ReportToStderr(console::ProgramName(), "cannot start " + executable + " (" + path + "): " + std::strerror(err));
  console::ExitProgram(127);
}

}  // namespace

std::optional<std::string> ProgramFileName(std::string_view program) {
  if (EndsWithExe(program)) program.remove_suffix(4);
  if (program.empty() || program.size() > 64) return std::nullopt;
  std::string name;
  for (char c : program) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '_') return std::nullopt;
    name += static_cast<char>(std::tolower(u));
  }
  return name;
}

Result<LaunchCommand> ParseCommandLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The keyboard queue holds the line and its carriage return.
  if (line.size() + 1 > static_cast<size_t>(console::kKeyQueueLimit))
    return Fail("the command line is longer than the keyboard queue holds");
  for (char c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return Fail("the command line holds a control character");
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string_view::npos) j = line.size();
    if (j > i) words.emplace_back(line.substr(i, j - i));
    i = j + 1;
  }
  if (words.empty()) return Fail("the command line names no program");
  auto program = ProgramFileName(words.front());
  if (!program) return Fail(words.front() + " is not a program name");
  return LaunchCommand{*program, std::vector<std::string>(words.begin() + 1, words.end())};
}

std::string SiblingPath(std::string_view executable) {
  return ExecutableFolder() + "/" + std::string(executable);
}

void RunProgram(std::string_view program) {
  auto name = ProgramFileName(program);
  if (!name) {
    console::StopConsole();
    ReportToStderr(console::ProgramName(), "cannot start \"" + std::string(program) + "\": not a program name");
    console::ExitProgram(127);
  }
  ExecOrDie(*name, {});
}

bool EndAndRun(std::string_view commandLine) {
  std::string_view body = commandLine;
  if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  if (body.empty()) {
    console::ClearKeyQueue();
    console::ExitProgram(0);
  }
  auto command = ParseCommandLine(body);
  if (!command) {
    console::BeepError();
    return false;
  }
  // The queued line is what the next command reads, and it is used up by being run: the
  // next program starts with an empty keyboard queue.
  console::ClearKeyQueue();
  ExecOrDie(command->program, command->args);
}

void ReturnToMainLog() {
  if (::access(SiblingPath("vltrlog").c_str(), X_OK) == 0) RunProgram("VLTRLOG");
  console::ExitProgram(0);
}

}  // namespace services
