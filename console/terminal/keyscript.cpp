#include "console/terminal/keyscript.h"

#include <cctype>

namespace console {
namespace {

struct Named {
  const char* name;
  KeyEvent key;
};

const std::vector<Named>& NamedKeys() {
  static const std::vector<Named> table = [] {
    std::vector<Named> t = {
        {"Enter", KeyEvent::Char(ch::kEnter)},   {"Esc", KeyEvent::Char(ch::kEsc)},
        {"Tab", KeyEvent::Char(ch::kTab)},       {"S-Tab", KeyEvent::Extended(scan::kShiftTab)},
        {"BkSp", KeyEvent::Char(ch::kBackspace)}, {"Space", KeyEvent::Char(ch::kBlank)},
        {"Up", KeyEvent::Extended(scan::kUp)},   {"Down", KeyEvent::Extended(scan::kDown)},
        {"Left", KeyEvent::Extended(scan::kLeft)}, {"Right", KeyEvent::Extended(scan::kRight)},
        {"Home", KeyEvent::Extended(scan::kHome)}, {"End", KeyEvent::Extended(scan::kEnd)},
        {"PgUp", KeyEvent::Extended(scan::kPgUp)}, {"PgDn", KeyEvent::Extended(scan::kPgDn)},
        {"Ins", KeyEvent::Extended(scan::kIns)},  {"Del", KeyEvent::Extended(scan::kDel)},
        {"C-Home", KeyEvent::Extended(scan::kCtrlHome)},
        {"C-End", KeyEvent::Extended(scan::kCtrlEnd)},
        {"C-Left", KeyEvent::Extended(scan::kCtrlLeft)},
        {"C-Right", KeyEvent::Extended(scan::kCtrlRight)},
    };
    return t;
  }();
  return table;
}

// "F1".."F10" after the prefix: the function key number, or 0.
int FunctionKeyNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return 0;
  int n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

std::optional<KeyEvent> LookUp(std::string_view tok) {
  for (const auto& n : NamedKeys())
    if (tok == n.name) return n.key;
  if (tok.starts_with("F")) {
    if (int n = FunctionKeyNumber(tok.substr(1))) return KeyEvent::Extended(scan::kF1 + n - 1);
  } else if (tok.starts_with("S-F")) {
    if (int n = FunctionKeyNumber(tok.substr(3))) return KeyEvent::Extended(scan::kShiftF1 + n - 1);
  } else if (tok.size() == 3 && tok.starts_with("A-")) {
    if (int sc = AltScanCode(tok[2])) return KeyEvent::Extended(sc);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptItem>> ParseKeyScript(std::string_view text, std::string* error) {
  std::vector<ScriptItem> items;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    if (c == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) {
        if (error) *error = "unterminated text in key script";
        return std::nullopt;
      }
      for (size_t k = i + 1; k < end; ++k)
        items.push_back({false, KeyEvent::Char(static_cast<unsigned char>(text[k]))});
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view tok = text.substr(i, end - i);
    i = end;
    if (tok == "Snap") { items.push_back({true, {}}); continue; }
    if (auto k = LookUp(tok)) { items.push_back({false, *k}); continue; }
    if (error) *error = "unknown key in key script: " + std::string(tok);
    return std::nullopt;
  }
  return items;
}

std::string KeyScriptName(const KeyEvent& key) {
  if (key.Empty()) return "";
  int code = key.Code();
  if (key.IsExtended()) {
    if (code >= scan::kF1 && code <= scan::kF10) return "F" + std::to_string(code - scan::kF1 + 1);
    if (code >= scan::kShiftF1 && code <= scan::kShiftF10)
      return "S-F" + std::to_string(code - scan::kShiftF1 + 1);
    for (const auto& n : NamedKeys())
      if (n.key == key) return n.name;
    if (char l = AltLetter(code)) return std::string("A-") + static_cast<char>(std::tolower(l));
    return "";  // an extended key the script cannot name
  }
  for (const auto& n : NamedKeys())
    if (n.key == key) return n.name;
  if (code == '"') return "";  // cannot be typed inside quotes
  return std::string("\"") + static_cast<char>(code) + "\"";
}

std::string FormatKeyScript(const std::vector<ScriptItem>& items) {
  std::string out;
  for (const auto& it : items) {
    std::string tok = it.snap ? "Snap" : KeyScriptName(it.key);
    if (tok.empty()) continue;
    if (!out.empty()) out += ' ';
    out += tok;
  }
  return out;
}

}  // namespace console
