#pragma once
// ncursesw for the real-terminal backend's files: wide characters, and none of its
// function-like macros (move, erase, ...). Included after every other header.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace console {

// A string capability of the terminal, or nullptr when it has none.
inline const char* TerminalCap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s && s != reinterpret_cast<char*>(-1) ? s : nullptr;
}

}  // namespace console
