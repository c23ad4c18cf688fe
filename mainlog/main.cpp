// vltrlog: the hub of the training log suite.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "export/command.h"
#include "import/commands.h"
#include "mainlog/study_commands.h"
#include "mainlog/vltrlog.h"

namespace {

// --import PATH..., --export NAME [--output FILE], --ride DATE and --load; -1 when argv is
// none of them.
int ImportOrExport(int argc, char** argv) {
  if (argc < 2) return -1;
  const std::string option = argv[1];
  const std::vector<std::string> rest(argv + 2, argv + argc);
  if (option == "--ride") return mainlog::RunRideCommand(rest);
  if (option == "--load") return mainlog::RunLoadCommand(rest);
  if (option == "--import") return rideimport::RunImport(std::vector<std::string>(argv + 2, argv + argc));
  if (option == "--export") {
    if (argc == 3) return csvexport::RunExport(argv[2], "");
    if (argc == 5 && std::strcmp(argv[3], "--output") == 0) return csvexport::RunExport(argv[2], argv[4]);
    std::fputs("Usage: vltrlog --export NAME [--output FILE]   (NAME.DAT as CSV)\n", stderr);
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = ImportOrExport(argc, argv);
  if (status >= 0) return status;
  return mainlog::Main(argc, argv);
}
