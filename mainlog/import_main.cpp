// vltrlog-import: the import of vltrlog --import, started by vltrlog once it has read the
// command line: [--all-sports] [--quiet] -- PATH...
#include <string_view>

#include "import/commands.h"

int main(int argc, char** argv) {
  rideimport::ImportOptions options;
  bool paths = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (paths) options.paths.emplace_back(a);
    else if (a == "--") paths = true;
    else if (a == "--all-sports") options.allSports = true;
    else if (a == "--quiet") options.quiet = true;
    else options.paths.emplace_back(a);
  }
  return rideimport::RunImport(options);
}
