#include "import/printable.h"

#include <cstdint>

namespace rideimport {

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of a well-formed sequence (no overlong forms, no surrogates), else 0.
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) n = 0;
    uint32_t cp = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
      const auto d = static_cast<uint8_t>(text[i + k]);
      if ((d & 0xC0) != 0x80) {
        n = 0;
        break;
      }
      cp = cp << 6 | (d & 0x3F);
    }
    const bool wellFormed = n > 0 && !(n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
                            !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    if (!wellFormed) {
      out += '?';
      ++i;
      continue;
    }
    if (cp >= 0x80 && cp <= 0x9F) out += '?';  // C1 controls: CSI, OSC, ST
    else out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace rideimport
