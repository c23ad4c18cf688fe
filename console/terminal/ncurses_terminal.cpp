// Placeholder real-terminal backend; replaced by the full ncursesw backend.
#include <ncurses.h>

#include "console/cp437.h"
#include "console/terminal/terminal.h"

namespace console {
namespace {

class NcursesTerminal final : public Terminal {
 public:
  NcursesTerminal() {
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
  }
  void Show(const ScreenBuffer& s) override {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        std::string u;
        AppendUtf8(u, Cp437ToUnicode(CellChar(s.cells[r * kCols + c])));
        mvaddstr(r, c, u.c_str());
      }
    move(s.row - 1, s.col - 1);
    refresh();
  }
  std::optional<KeyEvent> PollKey(int timeoutMs) override {
    timeout(timeoutMs);
    int k = getch();
    if (k == ERR) return std::nullopt;
    if (k == KEY_UP) return KeyEvent::Extended(scan::kUp);
    if (k == KEY_DOWN) return KeyEvent::Extended(scan::kDown);
    if (k == KEY_LEFT) return KeyEvent::Extended(scan::kLeft);
    if (k == KEY_RIGHT) return KeyEvent::Extended(scan::kRight);
    if (k == '\n') return KeyEvent::Char(ch::kEnter);
    if (k < 256) return KeyEvent::Char(k);
    return std::nullopt;
  }
  void Bell() override { beep(); }
  bool HasColour() const override { return true; }
  void Restore() override { endwin(); }
};

}  // namespace

std::unique_ptr<Terminal> MakeNcursesTerminal() { return std::make_unique<NcursesTerminal>(); }

}  // namespace console
