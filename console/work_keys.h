#pragma once
// The keyboard while a long piece of work runs (a report, a record search): the terminal is
// looked at every few milliseconds of work, not at every record, and the keys typed
// meanwhile stay queued for after the work. Headless, the next key of the script is looked
// at on every call, so a script stops the work at the same record every run.
#include "console/keys.h"

namespace console {

// True when Esc was typed (now or ahead of the work, among the queued keys): the Esc is
// taken, every other key stays queued in the order typed.
bool EscDuringWork();

// The first key typed during the work (the queue's first key), taken; none when nothing
// was typed or the terminal is not due to be looked at yet.
KeyEvent KeyDuringWork();

}  // namespace console
