#include "tools/mkdata/formats.h"

#include <cctype>

namespace mkdata {

const Format* FormatForFile(std::string_view fileName) {
  size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string_view ext = fileName.substr(dot);
  for (const Format& f : kFormats) {
    if (f.extension.size() != ext.size()) continue;
    bool same = true;
    for (size_t i = 0; i < ext.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(ext[i])) !=
          std::toupper(static_cast<unsigned char>(f.extension[i])))
        same = false;
    if (same) return &f;
  }
  return nullptr;
}

}  // namespace mkdata
