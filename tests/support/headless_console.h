#pragma once
// The programs' code run inside a test on a headless console: keys from a script, and a wait
// for a key past its end throws ScriptExhausted rather than ending the test's process. Kept
// in console's namespace, beside the console the tests drive with it.
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal/headless.h"
#include "console/terminal/keyscript.h"

namespace console {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script used up") {}
};

// A headless console on the script (the key script's words); a script that does not parse
// is a fault of the test.
inline void StartHeadlessConsole(std::string_view script, std::string_view programName = "test") {
  std::string error;
  auto items = ParseKeyScript(script, &error);
  if (!items) throw std::invalid_argument("key script: " + error);
  UseTerminal(MakeScriptTerminal(std::move(*items), [] { throw ScriptExhausted(); }), programName);
}

}  // namespace console
