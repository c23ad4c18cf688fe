#include "console/terminal/key_line.h"

#include <cctype>
#include <string>

namespace console {

KeyEvent KeyOfLabelAt(std::string_view row, int col) {
  const auto at = static_cast<size_t>(col - 1);
  if (col < 1 || at >= row.size() || row[at] == ' ') return KeyEvent::None();
  size_t first = at, last = at;
  while (first > 0 && row[first - 1] != ' ') --first;
  while (last + 1 < row.size() && row[last + 1] != ' ') ++last;
  std::string_view word = row.substr(first, last - first + 1);
  while (!word.empty() && (word.front() == '[' || word.front() == '<')) word.remove_prefix(1);
  const size_t end = word.find_first_of("-=]>,.:");
  std::string name(word.substr(0, end));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 10) return KeyEvent::Extended(scan::kF1 + n - 1);
    return KeyEvent::None();
  }
  struct Named {
    const char* name;
    KeyEvent key;
  };
  const Named named[] = {
      {"ESC", KeyEvent::Char(ch::kEsc)},          {"ENTER", KeyEvent::Char(ch::kEnter)},
      {"TAB", KeyEvent::Char(ch::kTab)},          {"PGUP", KeyEvent::Extended(scan::kPgUp)},
      {"PGDN", KeyEvent::Extended(scan::kPgDn)},  {"HOME", KeyEvent::Extended(scan::kHome)},
      {"END", KeyEvent::Extended(scan::kEnd)},    {"INS", KeyEvent::Extended(scan::kIns)},
      {"DEL", KeyEvent::Extended(scan::kDel)},
  };
  for (const Named& n : named)
    if (name == n.name) return n.key;
  return KeyEvent::None();
}

}  // namespace console
