// vltrlog: the hub of the training log suite. Its command line: the menu, or one of the
// tasks without a screen, each named by its option.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/command.h"
#include "mainlog/import_program.h"
#include "mainlog/logbook.h"
#include "mainlog/study_commands.h"
#include "mainlog/vltrlog.h"
#include "services/command_line.h"

namespace {

constexpr const char* kUsage =
    "Usage: vltrlog [/B]            the training log, in the current directory (a logbook)\n"
    "       vltrlog --init DIR      make DIR a logbook (copies the installed data)\n"
    "       vltrlog --init --sample DIR   the same, with a sample log of rides\n"
    "       vltrlog --keys          show what each key becomes (Esc twice leaves)\n"
    "       vltrlog --import [--all-sports] [--quiet] PATH...   add the rides of FIT, TCX\n"
    "                               or GPX recordings, folders, .gz files and .zip archives\n"
    "       vltrlog --export NAME [--output FILE]   NAME.DAT (e.g. RIDE) as CSV\n"
    "       vltrlog --ride DATE [--csv] [--png FILE]   each ride of DATE studied: laps, best\n"
    "                               efforts, load; --png FILE: its profiles and map\n"
    "       vltrlog --load [FROM [TO]] [--csv]   load, fitness, fatigue and form day by day\n"
    "       vltrlog --help | --version\n"
    "/B chooses the monochrome colours. -- ends the options.\n"
    "Example:  vltrlog --import ~/export.zip   then   vltrlog --export RIDE --output rides.csv\n"
    "Imported rides take their date and start hour in the local time zone (TZ).\n";

// One thing vltrlog can be asked to do: the option that names it (none: the menu), the
// options that may go with it and the arguments it takes.
struct Task {
  std::string_view option;
  std::vector<std::string_view> companions;
  size_t minOperands = 0, maxOperands = 0;
  bool monochrome = false;  // takes "/B"
  int (*run)(const services::CommandLine&);
};

const Task kTasks[] = {
    {"", {}, 0, 0, true, [](const services::CommandLine& l) { return mainlog::RunMenu(l); }},
    {"--init", {"--sample"}, 1, 1, false,
     [](const services::CommandLine& l) { return mainlog::InitLogbook(l.operands[0], l.Has("--sample")); }},
    {"--keys", {}, 0, 0, false, [](const services::CommandLine&) { return mainlog::RunKeyCheck(); }},
    {"--import", {"--all-sports", "--quiet"}, 1, SIZE_MAX, false,
     [](const services::CommandLine& l) {
       return mainlog::RunImportProgram(
           {.allSports = l.Has("--all-sports"), .quiet = l.Has("--quiet"), .paths = l.operands});
     }},
    {"--export", {"--output"}, 0, 0, false,
     [](const services::CommandLine& l) { return csvexport::RunExport(l.Value("--export"), l.Value("--output")); }},
    {"--ride", {"--csv", "--png"}, 1, 1, false,
     [](const services::CommandLine& l) {
       return mainlog::RunRideCommand(l.operands, l.Has("--csv"), l.Value("--png"));
     }},
    {"--load", {"--csv"}, 0, 2, false,
     [](const services::CommandLine& l) { return mainlog::RunLoadCommand(l.operands, l.Has("--csv")); }},
};

const services::CommandLineRules kRules = {
    .program = "vltrlog",
    .usage = kUsage,
    .options = {{"--init"}, {"--sample"}, {"--keys"}, {"--import"}, {"--all-sports"}, {"--quiet"},
                {"--export", true}, {"--output", true}, {"--ride"}, {"--load"}, {"--csv"},
                {"--png", true}},
    .maxOperands = SIZE_MAX,  // each task counts its own
};

bool Mentions(const std::vector<std::string_view>& names, std::string_view name) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// The task the options name, or the status of a usage error already told.
int RunTask(const services::CommandLine& line) {
  const Task* task = &kTasks[0];
  for (const auto& [name, value] : line.options) {
    for (const Task& t : kTasks)
      if (!t.option.empty() && t.option == name && task != &t) {
        if (task != &kTasks[0])
          return services::TellUsageError(kRules, std::string(task->option) + " and " + name + " do not go together");
        task = &t;
      }
  }
  for (const auto& [name, value] : line.options)
    if (name != task->option && !Mentions(task->companions, name))
      return services::TellUsageError(
          kRules, task->option.empty() ? name + " goes with another option"
                                       : name + " does not go with " + std::string(task->option));
  if (line.monochrome && !task->monochrome)
    return services::TellUsageError(kRules, "/B is for the menu alone");
  if (line.operands.size() > task->maxOperands)
    return services::TellUsageError(kRules, "unexpected argument " + line.operands[task->maxOperands]);
  if (line.operands.size() < task->minOperands)
    return services::TellUsageError(kRules, std::string(task->option) + " needs an argument");
  return task->run(line);
}

}  // namespace

int main(int argc, char** argv) {
  const services::CommandLineOutcome read = services::ReadCommandLine(argc, argv, kRules);
  if (!read.run) return read.exitStatus;
  return RunTask(*read.run);
}
