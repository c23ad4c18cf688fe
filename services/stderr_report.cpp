/*
 * Writes a failure to stderr behind the program's name and hands back the given status, so a
 * caller can report and exit in a single expression.
 */
#include "services/stderr_report.h"

#include <cstdio>
#include <string>

namespace services {

int ReportToStderr(std::string_view program, std::string_view message, int status) {
  std::string line = std::string(program) + ": " + std::string(message);
  if (!line.ends_with('\n')) line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return status;
}

int ReportToStderr(std::string_view program, const Failure& failure, int status) {
  return ReportToStderr(program, failure.message, status);
}

}  // namespace services
