#include "tools/mkdata/format_gfn.h"

#include "exchange/font_file.h"
#include "tools/mkdata/common.h"

namespace mkdata {

services::Result<std::vector<uint8_t>> CompileFont(std::string_view text) {
  auto font = exchange::CompileFontText(text);
  if (!font) return font.failure();
  return exchange::FontImage(*font);
}

services::Result<std::string> DumpFont(std::span<const uint8_t> bytes) {
  auto font = exchange::ParseFont(bytes);
  if (!font) return font.failure();
  return exchange::FontText(*font);
}

}  // namespace mkdata

namespace mkdata {

std::vector<uint8_t> CompileGfn(std::string_view text) {
  auto out = CompileFont(text);
  if (!out) throw Error(0, out.message());
  return std::move(*out);
}

std::string DumpGfn(std::span<const uint8_t> bytes) {
  auto text = DumpFont(bytes);
  if (!text) throw Error(0, text.message());
  return std::move(*text);
}

}  // namespace mkdata
