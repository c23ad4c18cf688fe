/*
 * Carries the menu position across a program change as two numbers in one environment variable,
 * such as "2 3", and checks them against the table on return.
 */
#include "mainlog/menu_memory.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace mainlog {

void RememberMenuPlace(int menu, int item) {
  setenv(kMenuPlaceVariable, (std::to_string(menu) + " " + std::to_string(item)).c_str(), 1);
}

void ForgetMenuPlace() { unsetenv(kMenuPlaceVariable); }

void RecallMenuPlace(const MenuTable& table, int& menu, int& item) {
  const char* value = std::getenv(kMenuPlaceVariable);
  std::istringstream in(value ? value : "");
  // Removed only after the stream has copied the text, since unsetenv can invalidate the pointer
  // from getenv.
  ForgetMenuPlace();
  int m = 0, i = 0;
  std::string rest;
  if (!(in >> m >> i) || (in >> rest)) return;
  if (m < 0 || m >= kMenuColumns) return;
  // A column without items (the help title, Quit) has item 1.
  const int count = ItemCount(table, m);
  if (i < 1 || i > (count == 0 ? 1 : count)) return;
  menu = m;
  item = i;
}

}  // namespace mainlog
