#include "export/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace csvexport {
namespace {

// Powers of ten up to the twelfth: each has at most 28 significant bits, so a single (24)
// times one is exact in a double (53).
constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
// Adding and taking away 2^52 rounds a double below it to an integer, half-way to even.
constexpr double kRound = 4503599627370496.0;
constexpr uint64_t kTensWhole[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000};

char* Slow(char* p, float value) { return std::to_chars(p, p + 48, value, std::chars_format::fixed).ptr; }

// The digits of n (0 < n < 2^52).
int DigitCount(uint64_t n) {
  const int guess = (std::bit_width(n) * 1233) >> 12;  // log10(2) in 4096ths
  return guess + (n >= kTensWhole[guess] ? 1 : 0);
}

// The last `count` digits of n, written back from end, two at a time; n loses them.
char* PutDigitsBack(char* end, uint64_t& n, int count) {
  for (; count >= 2; count -= 2, n /= 100) {
    end -= 2;
    std::memcpy(end, &kPairs[2 * (n % 100)], 2);
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

// n (0 < n < 2^52, no trailing zeros past the point) with its last `decimals` digits after
// a point.
char* PutDecimal(char* p, uint64_t n, int decimals) {
  const int digits = DigitCount(n);
  const int whole = digits > decimals ? digits - decimals : 1;
  char* const end = p + whole + (decimals > 0 ? decimals + 1 : 0);
  char* q = PutDigitsBack(end, n, decimals);
  if (decimals > 0) *--q = '.';
  PutDigitsBack(q, n, whole);
  return end;
}

}  // namespace

// The shortest text is the number of fewest decimals that lies strictly inside the
// interval of reals that round to the single, the nearest one at that count. With the
// single scaled by 10^d exactly, the nearest d-decimal number and its distance from the
// interval's ends are exact too. Anything else (zero, tiny or huge singles, powers of two,
// a candidate exactly half-way or on an end, where ties decide) is std::to_chars's.
char* PutSingle(char* p, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF);
  if ((bits & 0x7FFFFFFF) == 0) {
    if (bits != 0) *p++ = '-';
    *p++ = '0';
    return p;
  }
  // Normal singles below 2^24, whose integers are all singles; not a power of two, below
  // which the next single down is nearer than the next one up.
  if (exponent == 0 || exponent >= 127 + 24 || (bits & 0x7FFFFF) == 0) return Slow(p, value);
  const double magnitude = std::fabs(static_cast<double>(value));
  // Half the gap to the next single, 2^(exponent - 151), built as a double's bits.
  const double half = std::bit_cast<double>(static_cast<uint64_t>(exponent - 151 + 1023) << 52);
  for (int d = 0; d < static_cast<int>(std::size(kTens)); ++d) {
    const double scaled = magnitude * kTens[d];
    if (scaled >= kRound) break;
    const double n = (scaled + kRound) - kRound;
    const double distance = std::fabs(n - scaled);
    const double room = half * kTens[d];
    if (distance <= room) {
      if (distance == room || distance == 0.5) break;
      if (std::signbit(value)) *p++ = '-';
      return PutDecimal(p, static_cast<uint64_t>(n), d);
    }
  }
  return Slow(p, value);
}

}  // namespace csvexport
