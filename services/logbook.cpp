#include "services/logbook.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "services/files.h"

namespace services {

std::string InstalledDataDir() {
  if (const char* s = std::getenv("VLTR_SHARE"); s && *s) return s;
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "share/vltr";
  exe[n] = 0;
  return (std::filesystem::path(exe).parent_path().parent_path() / "share" / "vltr").string();
}

std::string NotALogbook(std::string_view program) {
  return "this directory is not a logbook (it has no VLTRLIB.VLL).\n"
         "Make one with:  vltrlog --init DIR   (or --init --sample DIR for sample rides),\n"
         "then start " + std::string(program) + " in DIR.";
}

bool CurrentDirectoryIsLogbook() { return FileExists("VLTRLIB.VLL"); }

}  // namespace services
