#include "services/errortrap.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"

namespace services {
namespace {

TrapSettings g_settings;
int g_step = 0;

std::string SignedText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::string Padded(std::string s, size_t width = 78) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

void ShowOnRow25(const std::string& text, int colour, int cursorColumn) {
  console::Locate(25, 2);
  console::PrintColored(Padded(text), colour);
  console::Locate(25, cursorColumn);
  console::ShowCursor(true);
}

// Waits for R or A (either case); true for retry.
bool AskRetry() {
  for (;;) {
    console::KeyEvent k = console::WaitKey();
    if (k.IsChar('R') || k.IsChar('r')) return true;
    if (k.IsChar('A') || k.IsChar('a')) return false;
  }
}

bool Abandon(int number) {
  switch (g_settings.policy) {
    case TrapPolicy::kContinueNotDone: return false;
    case TrapPolicy::kResumeAtMenu:
    case TrapPolicy::kFixedExit: throw Abandoned{number};
    case TrapPolicy::kNone: break;
  }
  return false;
}

}  // namespace

void InstallErrorTrap(const TrapSettings& settings) { g_settings = settings; }
const TrapSettings& InstalledErrorTrap() { return g_settings; }
void SetTrapStep(int step) { g_step = step; }

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return 53;
    case EBADF: return 52;
    case ENAMETOOLONG:
    case EINVAL: return 64;
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE: return 61;
    case ENOTDIR: return 76;
    case EIO:
    case ENXIO:
    case ENODEV: return 71;
    case ENOMEM: return 7;
    default: return 1000 + err;
  }
}

std::string TrapMessage(int number) {
  switch (number) {
    case 52:
    case 53:
    case 64: return "BAD FILE NAME or FILE NOT FOUND!";
    case 61: return "DISK FULL or TOO MANY FILES!  Abort or Retry?  (A/R)";
    case 7: return "This Application requires too much space for this computer";
    case 71: return "DISK DRIVE NOT READY!  Abort or Retry?  (A/R)";
    case 76: return "BAD PATH NAME!";
    default: break;
  }
  std::string s = "A system Error Occurred, #" + SignedText(number);
  if (g_settings.numberSteps) s += " @ line " + SignedText(g_step);
  return s + ".  Press a key to continue." + std::string(21, ' ');
}

bool TrapError(int number) {
  if (g_settings.policy == TrapPolicy::kNone || !console::ConsoleStarted()) {
    console::StopConsole();
    std::string reason = number >= 1000 ? std::strerror(number - 1000) : TrapMessage(number);
    std::fprintf(stderr, "%s: error %d: %s\n", console::ProgramName().c_str(), number, reason.c_str());
    std::exit(1);
  }
  console::BeepError();
  const std::string msg = TrapMessage(number);
  switch (number) {
    case 52:
    case 53:
    case 64:
    case 76:
      ShowOnRow25(msg, 112, 3);
      if (g_settings.waitOnNotFound) console::WaitAnyKey();
      else console::Refresh();
      return Abandon(number);
    case 61:
      ShowOnRow25(msg, 112, 3);
      if (AskRetry()) return true;
      return Abandon(number);
    case 71:
      ShowOnRow25(msg, 112, 50);
      if (AskRetry()) return true;
      return Abandon(number);
    case 7:
      ShowOnRow25(msg, 112, 3);
      console::WaitAnyKey();
      return Abandon(number);
    default:
      if (g_settings.closeAll) g_settings.closeAll();
      ShowOnRow25(msg, 112, 59);
      console::WaitAnyKey();
      return Abandon(number);
  }
}

}  // namespace services
