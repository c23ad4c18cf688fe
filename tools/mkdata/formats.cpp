/*
 * Matches the last extension of a bare file name against kFormats; a hit points into that static
 * table, so callers must not free it.
 */
#include "tools/mkdata/formats.h"

#include "services/text.h"

namespace mkdata {

const Format* FormatForFile(std::string_view fileName) {
  size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  // Keeps the dot, as the table's entries do: "x/a.b.vll" gives ".vll", which matches ".VLL".
  std::string_view ext = fileName.substr(dot);
  for (const Format& f : kFormats)
    if (services::EqualNoCase(ext, f.extension)) return &f;
  return nullptr;
}

}  // namespace mkdata
