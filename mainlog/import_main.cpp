// vltrlog-import: the import of vltrlog --import, started by vltrlog once it has read the
// command line: [--all-sports] [--quiet] -- PATH...
#include <cstdint>

#include "import/commands.h"
#include "services/command_line.h"

int main(int argc, char** argv) {
  const services::CommandLineOutcome read = services::ReadCommandLine(
      argc, argv,
      {.program = "vltrlog",
       .usage = "Usage: vltrlog --import [--all-sports] [--quiet] PATH...\n",
       .options = {{"--all-sports"}, {"--quiet"}},
       .minOperands = 1,
       .maxOperands = SIZE_MAX,
       .monochromeOption = false});
  if (!read.run) return read.exitStatus;
  return rideimport::RunImport({.allSports = read.run->Has("--all-sports"),
                                .quiet = read.run->Has("--quiet"),
                                .paths = read.run->operands});
}
