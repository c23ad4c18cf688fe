// The menu place handed over to the vltrlog that comes back: what fits the menu table is
// taken, anything else leaves the menu on File; the note is used once.
#include "mainlog/menu_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mainlog {
namespace {

TEST(MenuPlace, TheVltrlogThatComesBackOpensWhereTheRiderLeft) {
  const MenuTable table = MainMenuTable();
  const struct {
    const char* value;  // nullptr: none handed over
    int menu, item;
  } cases[] = {
      {"4 15", 4, 15}, {"2 14", 2, 14}, {"0 1", 0, 1},    {"6 1", 6, 1},
      {nullptr, 1, 1}, {"", 1, 1},      {"5 3", 1, 1},    {"7 1", 1, 1},
      {"-1 1", 1, 1},  {"2 0", 1, 1},   {"2 x", 1, 1},    {"2 3 4", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    if (c.value) setenv(kMenuPlaceVariable, c.value, 1);
    else unsetenv(kMenuPlaceVariable);
    int menu = 1, item = 1;
    RecallMenuPlace(table, menu, item);
    EXPECT_EQ(menu, c.menu);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(std::getenv(kMenuPlaceVariable), nullptr);
  }
  RememberMenuPlace(3, 9);
  ForgetMenuPlace();
  EXPECT_EQ(std::getenv(kMenuPlaceVariable), nullptr);
}

}  // namespace
}  // namespace mainlog
