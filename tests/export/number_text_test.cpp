// The export's numbers against std::to_chars, whose text they must match byte for byte.
#include "export/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace csvexport {
namespace {

std::string Fast(float f) {
  char buf[64];
  return std::string(buf, PutSingle(buf, f));
}
std::string Library(float f) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed).ptr);
}

TEST(NumberText, EveryTwoByteIntegerAsToChars) {
  for (int v = -32768; v <= 32767; ++v) {
    char fast[8], library[8];
    const std::string a(fast, PutInt(fast, v));
    const std::string b(library, std::to_chars(library, library + sizeof library, v).ptr);
    ASSERT_EQ(a, b) << v;
  }
}

// The singles where a short cut would go wrong first: near powers of ten and of two (where
// the gap below halves), values typed with a few decimals, ties, the ends of the range,
// and a spread over every bit pattern.
TEST(NumberText, SinglesAsToCharsAtFullPrecision) {
  std::vector<float> values = {0.0f, -0.0f, 1e-45f, 1.1754942e-38f, 1.1754944e-38f, 3.4028235e38f,
                               16777215.0f, 16777216.0f, 16777217.0f, 8388607.5f, 8388608.5f, 0.5f,
                               0.25f, 0.125f, 2.5f, 0.1f, 0.3f, 0.7f, 999.99f, 14.88f, 18.452635f,
                               std::nextafter(1.0f, 0.0f), std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (int e = -45; e <= 38; ++e) {
    float f = static_cast<float>(std::pow(10.0, e));
    for (int k = 0; k < 4; ++k) f = std::nextafter(f, 0.0f);
    for (int k = 0; k < 9; ++k, f = std::nextafter(f, INFINITY)) values.push_back(f);
  }
  for (int e = -149; e <= 127; ++e) {
    const float f = std::ldexp(1.0f, e);
    values.insert(values.end(), {std::nextafter(f, 0.0f), f, std::nextafter(f, INFINITY)});
  }
  for (int hundredths = 0; hundredths <= 200000; ++hundredths) values.push_back(static_cast<float>(hundredths / 100.0));
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  for (const float f : values) {
    ASSERT_EQ(Fast(f), Library(f)) << std::bit_cast<uint32_t>(f);
    ASSERT_EQ(Fast(-f), Library(-f)) << std::bit_cast<uint32_t>(f);
  }
}

}  // namespace
}  // namespace csvexport
