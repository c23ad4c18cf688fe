#include "services/errortrap.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cctype>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "services/files.h"
#include "services/stderr_report.h"
#include "services/text.h"

namespace services {
namespace {

TrapSettings g_settings;
int g_step = 0;

std::string SignedText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }


void ShowOnRow25(const std::string& text, int colour, int cursorColumn) {
  console::Locate(25, 2);
  console::PrintColored(PadRight(text, 78), colour);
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

namespace {

// The reason in the suite's own words for an error number, said of a file.
std::string ReasonFor(int number) {
  switch (number) {
    case 53: return "is missing";
    case 52:
    case 64: return "is not a usable file name";
    case 76: return "is in a folder that does not exist";
    case 1000 + EACCES:
    case 1000 + EPERM:
    case 1000 + EROFS: return "is read-only";
    case 1000 + EISDIR: return "is a folder, not a file";
    default: break;
  }
  if (number > 1000) {
    std::string why = std::strerror(number - 1000);
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return "cannot be used: " + why;
  }
  return "cannot be used";
}

}  // namespace

std::string TrapMessage(int number, std::string_view file, std::string_view reason) {
  const std::string name = BaseName(file);
  const std::string about =
      name.empty() ? std::string(reason) : name + " " + (reason.empty() ? ReasonFor(number) : std::string(reason));
  switch (number) {
    case 52:
    case 53:
    case 64:
      return about.empty() ? "BAD FILE NAME or FILE NOT FOUND!" : "BAD FILE NAME or FILE NOT FOUND!  " + about + ".";
    case 61: return "DISK FULL or TOO MANY FILES!  Abort or Retry?  (A/R)";
    case 7: return "This Application requires too much space for this computer";
    case 71: return "DISK DRIVE NOT READY!  Abort or Retry?  (A/R)";
    case 76: return about.empty() ? "BAD PATH NAME!" : "BAD PATH NAME!  " + about + ".";
    default: break;
  }
  std::string s = "A system Error Occurred, #" + SignedText(number);
  if (g_settings.numberSteps) s += " @ line " + SignedText(g_step);
  if (!about.empty()) return about + " (error #" + SignedText(number) + ").  Press a key.";
  return s + ".  Press a key to continue." + std::string(21, ' ');
}

bool TrapError(int number, std::string_view file, std::string_view reason) {
  if (g_settings.policy == TrapPolicy::kNone || !console::ConsoleStarted()) {
    const bool started = console::ConsoleStarted();
    console::StopConsole();
    std::string text = file.empty() && reason.empty() && number >= 1000
                           ? std::string(std::strerror(number - 1000))
                           : TrapMessage(number, file, reason);
    // Without a screen there is no one to answer the question: say what was not done.
    if (const size_t q = text.find("  Abort or Retry?"); q != std::string::npos)
      text = text.substr(0, q) + (file.empty() ? "" : "  " + BaseName(file) + " could not be written.");
    // A command-line path never started the console: the program is named as it was run.
    const char* program = console::ProgramName().empty() ? program_invocation_short_name : console::ProgramName().c_str();
    ReportToStderr(program, "error " + std::to_string(number) + ": " + text);
    // A command-line run that goes on without the failed step (vltrlog --import).
    if (!started && g_settings.policy == TrapPolicy::kContinueNotDone) return false;
    std::exit(1);
  }
  console::BeepError();
  const std::string msg = TrapMessage(number, file, reason);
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
      // The cursor waits after "Press a key", wherever the message ends.
      ShowOnRow25(msg, 112, file.empty() && reason.empty()
                                ? 59
                                : std::min<int>(79, 3 + static_cast<int>(msg.find_last_not_of(' '))));
      console::WaitAnyKey();
      return Abandon(number);
  }
}

}  // namespace services
