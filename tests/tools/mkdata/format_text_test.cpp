// mkdata's text files (report specifications, ride forms) and criteria screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/mkdata/common.h"
#include "tools/mkdata/format_text.h"

namespace mkdata {
namespace {

std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(MkdataText, LinesGetCrLfAndTheSlotCharacterIsByte240) {
  EXPECT_EQ(Str(CompileText("File: RIDE\n\u2261\u2261 x\n\n")), "File: RIDE\r\n\xF0\xF0 x\r\n\r\n");
  // A last line without an end gets one; CR LF in the source stays one line end.
  EXPECT_EQ(Str(CompileText("a\r\nb")), "a\r\nb\r\n");
  EXPECT_EQ(DumpText(Bytes("a\r\n\xF0\r\n\r\n")), "a\n\u2261\n\n");
}

TEST(MkdataText, WhatTheFileCannotHoldIsRefused) {
  struct Bad {
    const char* what;
    std::string text;
  };
  const Bad sources[] = {{"a character outside code page 437", "ok\n\u20AC\n"},
                         {"a lone carriage return", "a\rb\n"},
                         {"bytes that are not UTF-8", "a\xFF\n"}};
  for (const Bad& b : sources) {
    SCOPED_TRACE(b.what);
    EXPECT_THROW(CompileText(b.text), Error);
  }
  // A file that a text cannot give back (a bare LF, no final line end) is not dumped.
  EXPECT_THROW(DumpText(Bytes("a\nb\r\n")), Error);
  EXPECT_THROW(DumpText(Bytes("a\r\nb")), Error);
}

std::string Screen(int from, int to, char ch) {
  std::string text = "colours a=1F\nscreen CRIT from " + std::to_string(from) + ",1 to " +
                     std::to_string(to) + ",80\n";
  for (int r = from; r <= to; ++r) text += "|" + std::string(80, ch) + "|\n";
  text += "colour a\nend\n";
  return text;
}

TEST(MkdataScr, ACriteriaScreenIsItsFirstRowOffsetAndWholeRows) {
  const std::vector<uint8_t> image = CompileScr("# rows 3 and 4\n" + Screen(3, 4, 'x'));
  ASSERT_EQ(image.size(), 7u + 2 + 2 * 160);
  EXPECT_EQ(image[0], 0xFD);
  EXPECT_EQ(image[7] | (image[8] << 8), 2 * 160);  // the byte offset of row 3
  EXPECT_EQ(image[9], 'x');
  EXPECT_EQ(image[10], 0x1F);
  EXPECT_EQ(CompileScr(DumpScr(image)), image);
}

TEST(MkdataScr, AScreenOfPartRowsIsRefusedAndOtherSourcesAreText) {
  EXPECT_THROW(CompileScr("screen CRIT from 1,1 to 1,40\n|" + std::string(40, ' ') + "|\ncolour a\nend\n"), Error);
  EXPECT_THROW(CompileScr("# a comment and no screen\n"), Error);
  // A ride form text begins with its frame, not with "#" or "screen ".
  const std::string form = "\u250C\u2500\u2510\n\u2502 \u2502\n";
  EXPECT_EQ(Str(CompileScr(form)), "\xDA\xC4\xBF\r\n\xB3 \xB3\r\n");
  EXPECT_EQ(DumpScr(CompileScr(form)), form);
}

}  // namespace
}  // namespace mkdata
