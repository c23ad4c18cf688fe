/*
 * Scans the arguments in order and answers the first --version, --help or -h on standard output;
 * true tells the caller that an answer was printed, false that none of them was given.
 */
#include "services/options.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace services {

bool HandleCommonOptions(int argc, char** argv, std::string_view program, std::string_view usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(), VLTR_VERSION);
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::string text(usage);
      std::fputs(text.c_str(), stdout);
      if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
      return true;
    }
  }
  return false;
}

}  // namespace services
