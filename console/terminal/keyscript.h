#pragma once
// The headless key script: named keys (Enter, F1, S-F3, C-Home, A-x ...), "text" typing its
// characters, and Snap taking a picture of the screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace console {

struct ScriptItem {
  bool snap = false;
  KeyEvent key;
};

// The items of a script, or nothing (with the reason in error) when a token is unknown.
std::optional<std::vector<ScriptItem>> ParseKeyScript(std::string_view text, std::string* error);
// Writes items back as a script that parses to the same items.
std::string FormatKeyScript(const std::vector<ScriptItem>& items);
// The script name of one key ("F1", "A-x", "\"a\"").
std::string KeyScriptName(const KeyEvent& key);

}  // namespace console
