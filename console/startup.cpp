#include "console/startup.h"

#include "console/console.h"
#include "console/screen.h"
#include "console/terminal/terminal.h"

namespace console {

int DetectDisplay() {
  static int cached = [] {
    Terminal* t = ActiveTerminal();
    bool colour = t ? t->HasColour() : true;
    return colour ? kDisplayVgaColour : kDisplayVgaMono;
  }();
  return cached;
}

bool TailHasMonochromeOption(std::string_view tail) { return tail.find("/B") != tail.npos; }

ColourSet MakeColourSet(int displayCode, std::string_view tail, bool* cgaDisplay) {
  int counted = TailHasMonochromeOption(tail) ? 2 : displayCode;
  ColourSet c{};
  c[0] = displayCode;
  if (counted == 3 || counted == 5 || counted == 7) {
    c[1] = 48; c[2] = 49; c[3] = 48; c[4] = 52; c[5] = 31; c[6] = 64; c[7] = 30;
    c[8] = displayCode == 5 ? 7 : 13;
    if (cgaDisplay) *cgaDisplay = displayCode == 3;
  } else {
    c[1] = 112; c[2] = 112; c[3] = 112; c[4] = 112; c[5] = 15; c[6] = 80; c[7] = 7; c[8] = 13;
    if (cgaDisplay) *cgaDisplay = false;
  }
  return c;
}

StartupState RunStartup(std::string_view tail) {
  StartupState s;
  const std::string top = "\xC9" + std::string(50, '\xCD') + "\xBB";
  const std::string mid = "\xBA" + std::string(50, ' ') + "\xBA";
  const std::string bottom = "\xC8" + std::string(50, '\xCD') + "\xBC";
  s.messageBox = {top, mid, mid, mid, bottom};
  s.screenFrame = "\xC9" + std::string(78, '\xCD') + "\xBB" + "\xBA" + std::string(78, ' ') +
                  "\xBA" + "\xC8" + std::string(78, '\xCD') + "\xBC";
  s.lineSet = "\xDA\xBF\xC0\xD9\xC4\xB3\xC2\xC1\xC5";
  s.asciiLineSet = "++++-|+++";
  s.escKey = "\x1B";
  const int cursorLine = 7;  // colour display class
  SetCursorShape(cursorLine - 1, cursorLine, true);
  (void)MouseReset();
  s.displayCode = DetectDisplay();
  s.monochromeOption = TailHasMonochromeOption(tail);
  // The library screens carry their own colours: the terminal shows them in monochrome too.
  if (s.monochromeOption)
    if (Terminal* t = ActiveTerminal()) t->UseMonochrome();
  s.colours = MakeColourSet(s.displayCode, tail, &s.cgaDisplay);
  return s;
}

std::string CommandTail(int argc, char** argv, int first) {
  std::string tail;
  for (int i = first; i < argc; ++i) {
    if (i > first) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace console
