#include "console/cp437.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace console {
namespace {

// Decodes UTF-8 text into code points (the text comes from iconv and is well formed).
std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += cp;
    i += len;
  }
  return out;
}

TEST(Cp437, UpperHalfMatchesIconv) {
  testdir::TempDir dir;
  const auto path = dir.path() / "upper.bin";
  {
    std::string upper;
    for (int b = 128; b < 256; ++b) upper += static_cast<char>(b);
    testdir::WriteFile(path, upper);
  }
  std::string cmd = "iconv -f CP437 -t UTF-8 " + path.string();
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = ::pclose(p);
  ASSERT_EQ(status, 0) << "iconv failed";
  std::u32string expected = CodePoints(out);
  ASSERT_EQ(expected.size(), 128u);
  for (int b = 128; b < 256; ++b)
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(static_cast<uint8_t>(b))),
              static_cast<uint32_t>(expected[b - 128]))
        << "byte " << b;
}

TEST(Cp437, ControlRangeShowsGraphicForms) {
  // The glyphs a PC shows for 1-31 and 127: smileys, card suits, arrows, the house.
  const char32_t glyphs[32] = {
      0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int b = 1; b < 32; ++b)
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(static_cast<uint8_t>(b))),
              static_cast<uint32_t>(glyphs[b]))
        << "byte " << b;
  EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(127)), 0x2302u);
}

TEST(Cp437, NoByteShowsAsAControlAndEveryGlyphMapsBack) {
  for (int b = 0; b < 256; ++b) {
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte " << b;
    if (b != 0) {
      EXPECT_EQ(UnicodeToCp437(cp), b) << "byte " << b;
    }
  }
}

TEST(Cp437, NextUtf8TakesWellFormedSequencesOnly) {
  struct Case {
    const char* bytes;
    char32_t cp;
    size_t length;  // how far the reading moves
  } cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", 0xE9, 2},                 // e acute
      {"\xE2\x80\x9C", 0x201C, 3},           // a curly quote
      {"\xF0\x9F\x9A\xB2", 0x1F6B2, 4},     // a bicycle
      {"\xC2\x9B", 0x9B, 2},                 // C1 CSI: well formed; what it means is the caller's
      {"\xC0\xAF", kNotUtf8, 1},             // overlong '/'
      {"\xE0\x80\xAF", kNotUtf8, 1},         // overlong again
      {"\xED\xA0\x80", kNotUtf8, 1},         // a surrogate
      {"\xF4\x90\x80\x80", kNotUtf8, 1},     // past U+10FFFF
      {"\x80", kNotUtf8, 1},                  // a stray continuation byte
      {"\xE2\x80", kNotUtf8, 1},             // cut short
      {"\xE2\x41\x42", kNotUtf8, 1},         // a continuation that is none
  };
  for (const Case& c : cases) {
    const std::string text = c.bytes;
    size_t i = 0;
    EXPECT_EQ(static_cast<uint32_t>(NextUtf8(text, i)), static_cast<uint32_t>(c.cp)) << text;
    EXPECT_EQ(i, c.length) << text;
  }
  EXPECT_EQ(Utf8ToCp437("caf\xC3\xA9 \xC0\xAF"), "caf\x82 ??");
}

}  // namespace
}  // namespace console
