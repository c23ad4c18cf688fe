#include "exchange/font_file.h"

#include <algorithm>

#include "services/errortrap.h"
#include "services/files.h"

namespace exchange {
namespace {

constexpr int kMaxRecordLength = 4096;

}  // namespace

services::Result<Font> ParseFont(std::span<const uint8_t> image) {
  size_t p = 0;
  while (p < image.size() && image[p] == ' ') ++p;
  long length = 0;
  size_t digits = 0;
  while (p < image.size() && image[p] >= '0' && image[p] <= '9' && digits < 6)
    length = length * 10 + (image[p++] - '0'), ++digits;
  if (digits == 0 || length < 1 || length > kMaxRecordLength)
    return services::Fail("the record length in its first record is missing or unusable");
  if (image.size() < static_cast<size_t>(length) * (kGlyphCount + 1))
    return services::Fail("the file is shorter than its 96 records");
  Font f;
  f.recordLength = static_cast<int>(length);
  for (int g = 0; g < kGlyphCount; ++g) {
    const uint8_t* rec = image.data() + static_cast<size_t>(length) * (g + 1);
    int l = rec[0];
    if (l + 1 > length)
      return services::Fail("the glyph of character " + std::to_string(g + 32) +
                            " runs past its record");
    f.glyphs[g].assign(rec + 1, rec + 1 + l);
  }
  return f;
}

services::Result<Font> LoadFontFile(std::string_view name) {
  auto text = services::ReadWholeFile(name, static_cast<size_t>(kMaxRecordLength) * (kGlyphCount + 1));
  if (!text) {
    switch (text.failure().number) {
      case services::kFileNotFoundError: return services::Fail("the file is missing");
      case services::kFileTooLarge: return services::Fail("the file is larger than its 96 records can be");
      default: return services::Fail("the file cannot be read");
    }
  }
  return ParseFont(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

std::vector<uint8_t> FontImage(const Font& font) {
  int length = font.recordLength;
  for (const auto& g : font.glyphs) length = std::max<int>(length, static_cast<int>(g.size()) + 1);
  std::string head = std::to_string(length);
  length = std::max<int>(length, static_cast<int>(head.size()));
  std::vector<uint8_t> out(static_cast<size_t>(length) * (kGlyphCount + 1), 0);
  std::fill(out.begin(), out.begin() + length, ' ');
  std::copy(head.begin(), head.end(), out.begin());
  for (int g = 0; g < kGlyphCount; ++g) {
    uint8_t* rec = out.data() + static_cast<size_t>(length) * (g + 1);
    rec[0] = static_cast<uint8_t>(font.glyphs[g].size());
    std::copy(font.glyphs[g].begin(), font.glyphs[g].end(), rec + 1);
  }
  return out;
}

}  // namespace exchange
