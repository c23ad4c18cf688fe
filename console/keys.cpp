#include "console/keys.h"

#include <cctype>
#include <deque>

#include "console/console.h"
#include "console/tall_screen.h"
#include "console/terminal/terminal.h"

namespace console {

const std::string_view kAltLetters = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

namespace {
std::deque<KeyEvent> g_queue;
KeyEvent g_lastClick;

KeyEvent Noted(KeyEvent k) {
  if (k.IsClick()) g_lastClick = k;
  return k;
}

// A size change told for a listing that has gone since is no key for anyone.
bool Stale(const KeyEvent& k) { return k.IsScan(scan::kResize) && !TallScreenShown(); }
}  // namespace

KeyEvent LastClick() { return g_lastClick; }

char AltLetter(int scanCode) {
  int i = scanCode - 15;
  if (i < 1 || i > static_cast<int>(kAltLetters.size())) return 0;
  char c = kAltLetters[i - 1];
  return c == ' ' ? 0 : c;
}

int AltScanCode(char letter) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < kAltLetters.size(); ++i)
    if (kAltLetters[i] == up && up != ' ') return static_cast<int>(i) + 16;
  return 0;
}

KeyEvent ReadKey() {
  if (!g_queue.empty()) {
    KeyEvent k = g_queue.front();
    g_queue.pop_front();
    return Noted(k);
  }
  if (auto* t = ActiveTerminal()) {
    if (auto k = t->PollKey(0); k && !Stale(*k)) return Noted(*k);
  }
  return KeyEvent::None();
}

KeyEvent WaitKey() {
  if (!g_queue.empty()) return ReadKey();
  Terminal* t = ActiveTerminal();
  if (!t) return KeyEvent::Char(ch::kEsc);
  t->Show(Screen());
  for (;;) {
    if (auto k = t->PollKey(-1); k && !Stale(*k)) return Noted(*k);
  }
}

void WaitAnyKey() { (void)WaitKey(); }

void StuffKeys(std::string_view keys) {
  g_queue.clear();
  for (size_t i = 0; i < keys.size() && static_cast<int>(g_queue.size()) < kKeyQueueLimit; ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      g_queue.push_back(KeyEvent::Extended(static_cast<unsigned char>(keys[i + 1])));
      ++i;
    } else {
      g_queue.push_back(KeyEvent::Char(static_cast<unsigned char>(keys[i])));
    }
  }
}

std::string QueuedKeys() {
  std::string s;
  for (const auto& k : g_queue) s += k.bytes;
  return s;
}

void ClearKeyQueue() { g_queue.clear(); }

size_t QueuedKeyCount() { return g_queue.size(); }

void QueueTypedKey(const KeyEvent& key) {
  // A size change during work is not kept: a listing fits itself whenever it draws.
  if (!key.IsScan(scan::kResize)) g_queue.push_back(key);
}

bool TakeQueuedKey(const KeyEvent& key) {
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it)
    if (*it == key) {
      g_queue.erase(it);
      return true;
    }
  return false;
}

std::string DescribeKey(const KeyEvent& key) {
  if (key.Empty()) return "(none)";
  int code = key.Code();
  if (!key.IsExtended()) {
    switch (code) {
      case ch::kEnter: return "Enter (13)";
      case ch::kEsc: return "Esc (27)";
      case ch::kTab: return "Tab (9)";
      case ch::kBackspace: return "Backspace (8)";
      case ch::kBlank: return "Space (32)";
      default: break;
    }
    std::string s = "character ";
    if (code >= 33 && code < 127) { s += '\''; s += static_cast<char>(code); s += "' "; }
    return s + "(" + std::to_string(code) + ")";
  }
  std::string name;
  if (code >= scan::kF1 && code <= scan::kF10) name = "F" + std::to_string(code - scan::kF1 + 1);
  else if (code >= scan::kShiftF1 && code <= scan::kShiftF10)
    name = "Shift-F" + std::to_string(code - scan::kShiftF1 + 1);
  else if (char l = AltLetter(code)) name = std::string("Alt-") + l;
  else {
    switch (code) {
      case scan::kShiftTab: name = "Shift-Tab"; break;
      case scan::kHome: name = "Home"; break;
      case scan::kUp: name = "Up"; break;
      case scan::kPgUp: name = "PgUp"; break;
      case scan::kLeft: name = "Left"; break;
      case scan::kRight: name = "Right"; break;
      case scan::kEnd: name = "End"; break;
      case scan::kDown: name = "Down"; break;
      case scan::kPgDn: name = "PgDn"; break;
      case scan::kIns: name = "Ins"; break;
      case scan::kDel: name = "Del"; break;
      case scan::kCtrlLeft: name = "Ctrl-Left"; break;
      case scan::kCtrlRight: name = "Ctrl-Right"; break;
      case scan::kCtrlEnd: name = "Ctrl-End"; break;
      case scan::kCtrlHome: name = "Ctrl-Home"; break;
      default: name = "extended key"; break;
    }
  }
  return name + " (0;" + std::to_string(code) + ")";
}

}  // namespace console
