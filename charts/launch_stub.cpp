#include "charts/launch_stub.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"

namespace charts {

void RunSibling(std::string_view program) {
  std::string name(program);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = ".";
  if (n > 0) {
    std::string path(self, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) dir = path.substr(0, slash);
  }
  std::string target = dir + "/" + name;
  console::HandOver();
  std::fflush(nullptr);
  char* argv[] = {name.data(), nullptr};
  ::execv(target.c_str(), argv);
  std::fprintf(stderr, "%s: cannot start %s\n", console::ProgramName().c_str(), target.c_str());
  std::_Exit(1);
}

}  // namespace charts
