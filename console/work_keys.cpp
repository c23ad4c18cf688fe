#include "console/work_keys.h"

#include <chrono>

#include "console/console.h"
#include "console/terminal/terminal.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
// A rider does not notice 5 ms; a report over every ride then asks the terminal a few
// hundred times at most instead of once a record.
constexpr auto kLookInterval = std::chrono::milliseconds(5);
// Keys typed during the work beyond this are dropped (a held key repeating).
constexpr size_t kTypedAheadLimit = 64;

Clock::time_point g_lastLook{};

// Brings what was typed into the keyboard queue when it is time to look.
void LookAtKeyboard() {
  Terminal* t = ActiveTerminal();
  if (!t) return;
  if (Headless()) {
    // One key of the script at a time, and only once the queue is used up.
    if (QueuedKeyCount() == 0)
      if (auto k = t->PollKey(0)) QueueTypedKey(*k);
    return;
  }
  const Clock::time_point now = Clock::now();
  if (now - g_lastLook < kLookInterval) return;
  g_lastLook = now;
  while (auto k = t->PollKey(0))
    if (QueuedKeyCount() < kTypedAheadLimit) QueueTypedKey(*k);
}

}  // namespace

bool EscDuringWork() {
  LookAtKeyboard();
  return TakeQueuedKey(KeyEvent::Char(ch::kEsc));
}

KeyEvent KeyDuringWork() {
  LookAtKeyboard();
  return QueuedKeyCount() == 0 ? KeyEvent::None() : ReadKey();
}

}  // namespace console
