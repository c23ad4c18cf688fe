#pragma once
// The headless backend: keys from VLTR_KEYS (or @FILE), pictures to VLTR_SCREEN_DUMP. The
// in-process runs of the tests build on MakeScriptTerminal (tests/support/headless_console.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal/keyscript.h"
#include "console/terminal/terminal.h"

namespace console {

// A headless terminal on a parsed script for a run inside a process that goes on after it:
// usedUp is called when a wait for a key finds the script used up and does not return (it
// throws); the screen is dumped at each Snap only.
std::unique_ptr<Terminal> MakeScriptTerminal(std::vector<ScriptItem> items, std::function<void()> usedUp);

// The rest of the running headless script, for the next program.
std::string HeadlessRemainingScript();
// How many times a tone was asked for (headless only).
int HeadlessBellCount();

// Appends the current screen to the dump file: a line of UTF-8 a row (25, more while a
// listing is shown tall) and a line "--".
void WriteScreenDump();

}  // namespace console
