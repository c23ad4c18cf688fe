#include "mainlog/import_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "services/launch.h"
#include "services/stderr_report.h"

namespace mainlog {

namespace {
constexpr const char* kImportProgram = "vltrlog-import";
}  // namespace

std::string ImportProgramPath() {
  const std::string beside = services::SiblingPath(kImportProgram);
  const std::string folder = beside.substr(0, beside.rfind('/'));
  const std::string installed = folder + "/../libexec/vltr/" + kImportProgram;
  return ::access(installed.c_str(), X_OK) == 0 ? installed : beside;
}

int RunImportProgram(const rideimport::ImportOptions& options) {
  std::vector<std::string> args = {"vltrlog"};
  if (options.allSports) args.emplace_back("--all-sports");
  if (options.quiet) args.emplace_back("--quiet");
  args.emplace_back("--");
  args.insert(args.end(), options.paths.begin(), options.paths.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string path = ImportProgramPath();
  std::fflush(nullptr);
  ::execv(path.c_str(), argv.data());
  const int err = errno;
  return services::ReportToStderr("vltrlog", "cannot start the import (" + path + "): " + std::strerror(err), 127);
}

}  // namespace mainlog
