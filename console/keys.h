#pragma once
// Key events: empty, one character, or character 0 followed by a scan code; a click of the
// mouse is an extended key of its own that carries the cell clicked.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

struct KeyEvent {
  std::string bytes;  // length 0, 1 or 2
  int clickRow = 0, clickCol = 0;  // a click's cell (1-based), else 0

  static KeyEvent None() { return {}; }
  static KeyEvent Char(int c) { return Of(std::string(1, static_cast<char>(c))); }
  static KeyEvent Extended(int scan) { return Of(std::string{'\0', static_cast<char>(scan)}); }
  static KeyEvent Click(int row, int col);

  bool Empty() const { return bytes.empty(); }
  bool IsExtended() const { return bytes.size() == 2; }
  // The character code of an ordinary key, the scan code of an extended one, -1 when empty.
  int Code() const {
    if (bytes.empty()) return -1;
    return static_cast<unsigned char>(bytes.size() == 2 ? bytes[1] : bytes[0]);
  }
  bool IsChar(int c) const { return bytes.size() == 1 && Code() == c; }
  bool IsScan(int scan) const { return bytes.size() == 2 && Code() == scan; }
  bool IsClick() const;
  bool operator==(const KeyEvent&) const = default;

 private:
  static KeyEvent Of(std::string b) {
    KeyEvent k;
    k.bytes = std::move(b);
    return k;
  }
};

// Ordinary key codes.
namespace ch {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBlank = 32;
}  // namespace ch

// Scan codes of the extended keys the programs test.
namespace scan {
constexpr int kShiftTab = 15;
constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
              kF9 = 67, kF10 = 68;
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kShiftF1 = 84, kShiftF2 = 85, kShiftF3 = 86, kShiftF4 = 87, kShiftF5 = 88,
              kShiftF6 = 89, kShiftF7 = 90, kShiftF8 = 91, kShiftF9 = 92, kShiftF10 = 93;
constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlHome = 119;
constexpr int kAltC = 46, kAltL = 38, kAltV = 47;
// Not a key of the PC keyboard: a click of the left mouse button (KeyEvent::Click).
constexpr int kClick = 254;
// Nor this: the terminal changed size while a listing was shown tall (console/tall_screen.h);
// it only wakes the listing, which fits itself to the terminal whenever it draws.
constexpr int kResize = 253;
}  // namespace scan

inline KeyEvent KeyEvent::Click(int row, int col) {
  KeyEvent k = Extended(scan::kClick);
  k.clickRow = row;
  k.clickCol = col;
  return k;
}
inline bool KeyEvent::IsClick() const { return IsScan(scan::kClick); }

// "QWERTYUIOP    ASDFGHJKL     ZXCVBNM": the letter of Alt scan code s is at s - 15.
extern const std::string_view kAltLetters;
// The letter an Alt scan code carries, or 0 when it carries none.
char AltLetter(int scanCode);
// The Alt scan code of a letter (either case), or 0.
int AltScanCode(char letter);

// One key without waiting: the keyboard queue first, then the terminal.
KeyEvent ReadKey();
// The last click ReadKey or WaitKey gave (its cell), for code that learns of a click by its
// scan code alone; empty before the first.
KeyEvent LastClick();
// Blocks until a key arrives; the screen is shown first. Never spins.
KeyEvent WaitKey();
// A wait for any key that discards it.
void WaitAnyKey();

// Empties the keyboard queue, then queues the keystrokes (0 + c is one extended key);
// at most 15 keystrokes are kept.
void StuffKeys(std::string_view keys);
constexpr int kKeyQueueLimit = 15;
// The queued keystrokes, oldest first (for handing on to the next program).
std::string QueuedKeys();
void ClearKeyQueue();
size_t QueuedKeyCount();
// Adds a key typed during work behind the queued ones (no limit of 15: not a hand-over).
void QueueTypedKey(const KeyEvent& key);
// Takes the first queued key equal to key; false when none is queued.
bool TakeQueuedKey(const KeyEvent& key);

// A readable name for a key event, "F1", "A-x", "'a'" (for --keys and tests).
std::string DescribeKey(const KeyEvent& key);

}  // namespace console
