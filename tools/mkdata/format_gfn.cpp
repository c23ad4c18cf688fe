#include "tools/mkdata/format_gfn.h"

#include "charts/graphics/font.h"

namespace mkdata {

bool CompileFont(const std::string& text, std::vector<uint8_t>& out, std::string& error) {
  charts::Font font;
  if (!charts::CompileFontText(text, font, error)) return false;
  out = charts::FontImage(font);
  return true;
}

bool DumpFont(std::span<const uint8_t> bytes, std::string& text, std::string& error) {
  charts::Font font;
  if (!charts::ParseFont(bytes, font, error)) return false;
  text = charts::FontText(font);
  return true;
}

}  // namespace mkdata
