#include "import/printable.h"

#include <cstdint>

#include "console/cp437.h"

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
    const size_t from = i;
    const char32_t cp = console::NextUtf8(text, i);
    // Not UTF-8, or a C1 control (CSI, OSC, ST): shown as '?'.
    if (cp == console::kNotUtf8 || (cp >= 0x80 && cp <= 0x9F)) out += '?';
    else out.append(text.substr(from, i - from));
  }
  return out;
}

}  // namespace rideimport
