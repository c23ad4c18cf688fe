#pragma once
// The headless backend: keys from VLTR_KEYS (or @FILE), pictures to VLTR_SCREEN_DUMP.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/terminal/terminal.h"

namespace console {

// Thrown instead of exiting when an in-process test's script runs out.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script used up") {}
};

// In-process use (tests, benchmarks): a headless terminal on the given script. When the
// script is used up a wait for a key throws ScriptExhausted instead of ending the process.
void StartHeadlessConsole(std::string_view script, std::string_view programName = "test");

// The rest of the running headless script, for the next program.
std::string HeadlessRemainingScript();
// How many times a tone was asked for (headless only).
int HeadlessBellCount();

// Appends the current screen to the dump file: 25 lines of UTF-8 and a line "--".
void WriteScreenDump();

}  // namespace console
