#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {

void PrintTo(const KeyEvent& k, std::ostream* os) { *os << DescribeKey(k); }

namespace {

KeyEvent X(int scanCode) { return KeyEvent::Extended(scanCode); }
KeyEvent C(int c) { return KeyEvent::Char(c); }

// Everything the bytes decode to, the delay for a lone Esc included.
std::vector<KeyEvent> Decode(std::string_view bytes,
                             ShiftFunctionStyle style = ShiftFunctionStyle::kModifier) {
  KeyDecoder d(style);
  d.Feed(bytes);
  d.Expire();
  std::vector<KeyEvent> out;
  for (KeyEvent k = d.Next(); !k.Empty(); k = d.Next()) out.push_back(k);
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  KeyEvent key;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class SequenceTest : public ::testing::TestWithParam<Case> {};

TEST_P(SequenceTest, DecodesToOneKey) {
  const Case& c = GetParam();
  EXPECT_EQ(Decode(c.bytes), std::vector<KeyEvent>{c.key}) << c.what;
}

// The sequences xterm, tmux/screen, rxvt and the Linux console send, in both cursor modes.
INSTANTIATE_TEST_SUITE_P(
    Terminals, SequenceTest,
    ::testing::Values(
        Case{"F1 xterm", "\x1bOP", X(scan::kF1)}, Case{"F2 xterm", "\x1bOQ", X(scan::kF2)},
        Case{"F3 xterm", "\x1bOR", X(scan::kF3)}, Case{"F4 xterm", "\x1bOS", X(scan::kF4)},
        Case{"F1 rxvt", "\x1b[11~", X(scan::kF1)}, Case{"F4 rxvt", "\x1b[14~", X(scan::kF4)},
        Case{"F1 linux", "\x1b[[A", X(scan::kF1)}, Case{"F5 linux", "\x1b[[E", X(scan::kF5)},
        Case{"F5", "\x1b[15~", X(scan::kF5)}, Case{"F6", "\x1b[17~", X(scan::kF6)},
        Case{"F9", "\x1b[20~", X(scan::kF9)}, Case{"F10", "\x1b[21~", X(scan::kF10)},
        Case{"S-F1 xterm", "\x1b[1;2P", X(scan::kShiftF1)},
        Case{"S-F2 xterm", "\x1b[1;2Q", X(scan::kShiftF2)},
        Case{"S-F3 xterm", "\x1b[1;2R", X(scan::kShiftF3)},
        Case{"S-F4 xterm", "\x1b[1;2S", X(scan::kShiftF4)},
        Case{"S-F2 old xterm", "\x1bO2Q", X(scan::kShiftF2)},
        Case{"S-F3 SS3 with 1;2", "\x1bO1;2R", X(scan::kShiftF3)},
        Case{"S-F5 xterm", "\x1b[15;2~", X(scan::kShiftF5)},
        Case{"S-F10 xterm", "\x1b[21;2~", X(scan::kShiftF10)},
        Case{"S-F3 rxvt/linux", "\x1b[25~", X(scan::kShiftF3)},
        Case{"S-F4 rxvt/linux", "\x1b[26~", X(scan::kShiftF4)},
        Case{"S-F5 rxvt/linux", "\x1b[28~", X(scan::kShiftF5)},
        Case{"S-F10 rxvt/linux", "\x1b[34~", X(scan::kShiftF10)},
        Case{"C-Home xterm", "\x1b[1;5H", X(scan::kCtrlHome)},
        Case{"C-End xterm", "\x1b[1;5F", X(scan::kCtrlEnd)},
        Case{"C-Home rxvt", "\x1b[7^", X(scan::kCtrlHome)},
        Case{"C-End rxvt", "\x1b[8^", X(scan::kCtrlEnd)},
        Case{"C-Left xterm", "\x1b[1;5D", X(scan::kCtrlLeft)},
        Case{"C-Right xterm", "\x1b[1;5C", X(scan::kCtrlRight)},
        Case{"C-Left rxvt", "\x1bOd", X(scan::kCtrlLeft)},
        Case{"C-Right rxvt", "\x1bOc", X(scan::kCtrlRight)},
        Case{"C-Left old xterm", "\x1bO5D", X(scan::kCtrlLeft)},
        Case{"S-Tab", "\x1b[Z", X(scan::kShiftTab)},
        Case{"S-Tab linux", "\x1b\t", X(scan::kShiftTab)},
        Case{"Ins", "\x1b[2~", X(scan::kIns)}, Case{"Del", "\x1b[3~", X(scan::kDel)},
        Case{"Home vt220", "\x1b[1~", X(scan::kHome)}, Case{"End vt220", "\x1b[4~", X(scan::kEnd)},
        Case{"Home CSI", "\x1b[H", X(scan::kHome)}, Case{"End CSI", "\x1b[F", X(scan::kEnd)},
        Case{"Home SS3", "\x1bOH", X(scan::kHome)}, Case{"End SS3", "\x1bOF", X(scan::kEnd)},
        Case{"Home rxvt", "\x1b[7~", X(scan::kHome)}, Case{"End rxvt", "\x1b[8~", X(scan::kEnd)},
        Case{"PgUp", "\x1b[5~", X(scan::kPgUp)}, Case{"PgDn", "\x1b[6~", X(scan::kPgDn)},
        Case{"Up normal", "\x1b[A", X(scan::kUp)}, Case{"Up application", "\x1bOA", X(scan::kUp)},
        Case{"Down normal", "\x1b[B", X(scan::kDown)},
        Case{"Down application", "\x1bOB", X(scan::kDown)},
        Case{"Right normal", "\x1b[C", X(scan::kRight)},
        Case{"Left application", "\x1bOD", X(scan::kLeft)},
        Case{"Shift-Up is Up", "\x1b[1;2A", X(scan::kUp)},
        Case{"Shift-Left rxvt is Left", "\x1b[d", X(scan::kLeft)},
        Case{"Enter CR", "\r", C(ch::kEnter)}, Case{"Enter LF", "\n", C(ch::kEnter)},
        Case{"Enter keypad", "\x1bOM", C(ch::kEnter)},
        Case{"Backspace DEL", "\x7f", C(ch::kBackspace)},
        Case{"Backspace BS", "\b", C(ch::kBackspace)}, Case{"Tab", "\t", C(ch::kTab)},
        Case{"keypad 7 application", "\x1bOw", C('7')},
        Case{"Alt-x", "\x1bx", X(AltScanCode('x'))}, Case{"Alt-C", "\x1b" "C", X(scan::kAltC)},
        Case{"Alt-q", "\x1bq", X(16)}, Case{"Alt-m", "\x1bm", X(50)},
        Case{"Alt-O alone", "\x1bO", X(AltScanCode('O'))},
        Case{"lone Esc", "\x1b", C(ch::kEsc)}, Case{"letter", "a", C('a')},
        Case{"Ctrl-A", "\x01", C(1)}, Case{"e acute", "\xc3\xa9", C(0x82)},
        Case{"box drawing", "\xe2\x95\x94", C(0xC9)}, Case{"no-break space", "\xc2\xa0", C(0xFF)}),
    [](const auto& info) {
      std::string n;
      for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST(KeyDecoder, ShiftedFunctionKeysAsF11UpOnPlusTenTerminals) {
  EXPECT_EQ(Decode("\x1b[23~\x1b[24~", ShiftFunctionStyle::kPlusTen),
            (std::vector{X(scan::kShiftF1), X(scan::kShiftF2)}));
  // The same bytes are F11 and F12 where Shift is sent as a modifier.
  EXPECT_EQ(Decode("\x1b[23~\x1b[24~"), (std::vector{X(133), X(134)}));
  EXPECT_EQ(KeyDecoder::StyleForF13("\x1b[25~"), ShiftFunctionStyle::kPlusTen);
  EXPECT_EQ(KeyDecoder::StyleForF13("\x1b[1;2P"), ShiftFunctionStyle::kModifier);
  EXPECT_EQ(KeyDecoder::StyleForF13(""), ShiftFunctionStyle::kModifier);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // Focus reports, other mouse buttons, keypad 5, an unused tilde code, Alt with a digit.
  EXPECT_EQ(Decode("\x1b[I" "a" "\x1b[<2;12;5M" "b" "\x1b[E" "\x1b[99~" "\x1b" "5" "c"),
            (std::vector{C('a'), C('b'), C('c')}));
  // Code points the code page lacks, stray continuation bytes and a NUL give nothing.
  EXPECT_EQ(Decode("\xe2\x82\xac" "\x80" "\xff" "d"), (std::vector{C('d')}));
  EXPECT_EQ(Decode(std::string("d\0e", 3)), (std::vector{C('d'), C('e')}));
}

TEST(KeyDecoder, MouseReportsAreClicksAndTheWheel) {
  const KeyEvent click = KeyEvent::Click(5, 12);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"left press and release, SGR form", "\x1b[<0;12;5M\x1b[<0;12;5m", {click}},
      {"with Shift or Ctrl held", "\x1b[<4;12;5M\x1b[<16;12;5M", {click, click}},
      {"the wheel", "\x1b[<64;1;1M\x1b[<65;1;1M", {X(scan::kUp), X(scan::kDown)}},
      {"dragging, the right button", "\x1b[<32;3;3M\x1b[<2;3;3M", {}},
      {"old form, press and release", std::string("\x1b[M ") + char(32 + 12) + char(32 + 5) + "\x1b[M#" +
                                          char(32 + 12) + char(32 + 5),
       {click}},
      {"old form, split across reads", std::string("\x1b[M ") + char(32 + 12), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(Decode("ab\x1bOP\x1b[A\r"),
            (std::vector{C('a'), C('b'), X(scan::kF1), X(scan::kUp), C(ch::kEnter)}));
  // Esc Esc: two Esc keys; Esc before a sequence: Esc, then the sequence.
  EXPECT_EQ(Decode("\x1b\x1b"), (std::vector{C(ch::kEsc), C(ch::kEsc)}));
  EXPECT_EQ(Decode("\x1b\x1b[B"), (std::vector{C(ch::kEsc), X(scan::kDown)}));
}

TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(d.Waiting());
  EXPECT_TRUE(d.Next().Empty());
  d.Feed("[1;");
  EXPECT_TRUE(d.Next().Empty());
  d.Feed("5H");
  EXPECT_FALSE(d.Waiting());
  EXPECT_EQ(d.Next(), X(scan::kCtrlHome));
  // A UTF-8 character split between reads.
  d.Feed("\xc3");
  EXPECT_TRUE(d.Waiting());
  d.Feed("\xa9");
  EXPECT_EQ(d.Next(), C(0x82));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedOnExpiry) {
  KeyDecoder d;
  d.Feed("\x1b[1;");
  d.Expire();
  EXPECT_FALSE(d.Waiting());
  EXPECT_TRUE(d.Next().Empty());
  // A broken sequence is dropped up to the byte that breaks it, which counts on its own.
  EXPECT_EQ(Decode("\x1b[1\x1bOQ"), std::vector{X(scan::kF2)});
  // Endless parameters are not buffered for ever.
  EXPECT_EQ(Decode("\x1b[" + std::string(100, '1') + "~x").back(), C('x'));
}

TEST(KeyDecoder, TerminalDescriptionSequencesComeFirst) {
  KeyDecoder d;
  d.AddSequence("\x1b[1~", X(scan::kF1));  // a terminal whose Find key is wanted as F1
  d.Feed("\x1b[1~\x1b[4~");
  EXPECT_EQ(d.Next(), X(scan::kF1));
  EXPECT_EQ(d.Next(), X(scan::kEnd));
}

}  // namespace
}  // namespace console
