#include "services/directory.h"

#include "services/files.h"

namespace services {

int CountFiles(std::string_view pattern) {
  return static_cast<int>(MatchingFiles(pattern).size());
}

std::vector<std::string> ReadFileNames(std::string_view pattern) {
  std::vector<std::string> names = MatchingFiles(pattern);
  for (auto& n : names)
    if (n.size() < 12) n.resize(12, ' ');
  return names;
}

}  // namespace services
