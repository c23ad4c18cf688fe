#pragma once
// A backend that shows the screen buffer and delivers keys: a real terminal through
// ncursesw, or the headless key script used by tests, scripts and benchmarks.
#include <memory>
#include <string>
#include <optional>

#include "console/keys.h"
#include "console/screen.h"

namespace console {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Brings the visible picture up to date with the buffer (cells, cursor).
  virtual void Show(const ScreenBuffer& screen) = 0;
  // A key within timeoutMs milliseconds (-1 waits as long as it takes, 0 only looks).
  virtual std::optional<KeyEvent> PollKey(int timeoutMs) = 0;
  virtual void Bell() = 0;
  // The rows the terminal has for a listing shown tall (console/tall_screen.h).
  virtual int Rows() const { return kRows; }
  // Whether the display shows colours (decides the colour or the monochrome values).
  virtual bool HasColour() const = 0;
  // Whether text written to the terminal may be UTF-8 (its locale's character set is).
  virtual bool ShowsUnicode() const { return true; }
  // Shows every attribute as the monochrome display does ("/B"), whatever the terminal.
  virtual void UseMonochrome() {}
  // Whether the last picture is still on the terminal after Restore (no separate
  // full-screen page).
  virtual bool PictureStaysAfterExit() const { return true; }
  // The next Show draws the whole picture, as after a resize: bytes written past this layer
  // (an image) have changed the terminal behind its back.
  virtual void Repaint() {}
  // Gives the terminal back as it was (before exit or before starting the next program).
  virtual void Restore() = 0;
};

std::unique_ptr<Terminal> MakeNcursesTerminal();
// The headless backend on the key script of VLTR_KEYS; nothing, with the reason in error
// ("VLTR_KEYS: ..."), when the script cannot be read or names an unknown key.
std::unique_ptr<Terminal> MakeHeadlessTerminal(std::string* error);

}  // namespace console
