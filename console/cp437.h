#pragma once
// Code page 437, the character set of every screen, record and printout of the suite.
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point shown for a code page 437 byte. Bytes 1-31 and 127 are the
// graphic forms (smileys, arrows, the house), never control characters.
char32_t Cp437ToUnicode(uint8_t byte);

// The code page 437 byte for a code point, or '?' when the set has no such character.
uint8_t UnicodeToCp437(char32_t cp);

// Whole strings: code page 437 bytes to UTF-8 and back (undecodable input becomes '?').
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);

// One code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// The code point of the UTF-8 sequence at text[i], moving i past it. A byte that starts no
// well-formed sequence (cut short, overlong, a surrogate, past U+10FFFF) gives kNotUtf8 and
// moves i on by that one byte.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
char32_t NextUtf8(std::string_view text, size_t& i);

}  // namespace console
