#pragma once
// Turns the bytes a terminal sends into key events: escape sequences of xterm, tmux/screen,
// rxvt and the Linux console, Esc-prefixed Alt-letters, control keys and UTF-8 characters
// (mapped to code page 437), and mouse reports. Fed from byte strings, so it is testable
// without a terminal.
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace console {

// How a terminal sends Shift with F1-F10: xterm-like ones as modified keys (ESC [1;2Q),
// rxvt and the Linux console as F11-F20 (ESC [23~ is Shift-F1 there, F11 on xterm).
enum class ShiftFunctionStyle { kModifier, kPlusTen };

class KeyDecoder {
 public:
  explicit KeyDecoder(ShiftFunctionStyle style = ShiftFunctionStyle::kModifier) : style_(style) {}

  // Sequences the running terminal's description names, tried before the built-in rules.
  void AddSequence(std::string sequence, KeyEvent key);

  void Feed(std::string_view bytes);
  // The next decoded key, or an empty event when none is complete yet.
  KeyEvent Next();
  // Whether bytes wait for more: a lone Esc or a sequence not yet finished.
  bool Waiting() const { return !pending_.empty(); }
  // No more bytes came within the delay: a lone Esc becomes the Esc key, ESC + O becomes
  // Alt-O, any other unfinished sequence is dropped.
  void Expire();

  // Resolves the terminal's Shift-F style from its description's F13 string.
  static ShiftFunctionStyle StyleForF13(std::string_view kf13);

 private:
  // Decodes from pending_; false when more bytes are needed.
  bool DecodeOne(bool final);
  void Emit(const KeyEvent& k) {
    if (!k.Empty()) ready_.push_back(k);
  }
  KeyEvent FromCsi(std::string_view params, char final) const;
  KeyEvent FromSs3(std::string_view params, char final) const;
  // The left button pressed is a click of the terminal's cell; the wheel is Up and Down.
  static KeyEvent FromMouse(int button, int column, int row, bool pressed);
  KeyEvent FromTilde(int n, int mod) const;

  ShiftFunctionStyle style_;
  std::string pending_;
  std::deque<KeyEvent> ready_;
  std::map<std::string, KeyEvent, std::less<>> extra_;
};

}  // namespace console
