#include "tools/mkdata/format_gfn.h"

#include "charts/graphics/font.h"
#include "tools/mkdata/common.h"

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

namespace mkdata {

std::vector<uint8_t> CompileGfn(std::string_view text) {
  std::vector<uint8_t> out;
  std::string error;
  if (!CompileFont(std::string(text), out, error)) throw Error(0, error);
  return out;
}

std::string DumpGfn(std::span<const uint8_t> bytes) {
  std::string text, error;
  if (!DumpFont(bytes, text, error)) throw Error(0, error);
  return text;
}

}  // namespace mkdata
