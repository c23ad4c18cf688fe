#pragma once
// Numbers as the export writes them, byte for byte what std::to_chars writes for them.
#include <array>
#include <charconv>
#include <cstring>

namespace csvexport {

// "00" to "99", two characters each.
inline constexpr auto kPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
inline char* PutPair(char* p, unsigned n) {
  std::memcpy(p, &kPairs[2 * n], 2);
  return p + 2;
}

// A 2-byte integer: at most 6 characters are written at p. Inline: a ride has fifty.
inline char* PutInt(char* p, int value) {
  unsigned u = static_cast<unsigned>(value);
  if (value < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  if (u < 10) {
    *p = static_cast<char>('0' + u);
    return p + 1;
  }
  if (u < 100) return PutPair(p, u);
  if (u >= 10000) {
    *p++ = static_cast<char>('0' + u / 10000);
    u %= 10000;
    p = PutPair(p, u / 100);
  } else if (u >= 1000) {
    p = PutPair(p, u / 100);
  } else {
    *p++ = static_cast<char>('0' + u / 100);
  }
  return PutPair(p, u % 100);
}

// A single's shortest text that reads back as the same single, without an exponent: at most
// 48 characters.
inline char* PutSingle(char* p, float value) { return std::to_chars(p, p + 48, value, std::chars_format::fixed).ptr; }

}  // namespace csvexport
