#pragma once
// The main menu's built-in tables: titles and items, and the report keys behind the items.
#include <array>
#include <string>

namespace mainlog {

// A menu holds at most 16 items, but Graphs holds 17: the sixteen graphs and Fitness and
// Fatigue after them (its drop-down still ends above row 25).
constexpr int kMaxItems = 17;
constexpr int kMenuRows = kMaxItems + 1;  // row 0 is the title, rows 1-17 the items
constexpr int kMenuColumns = 7;

using MenuTable = std::array<std::array<std::string, kMenuColumns>, kMenuRows>;  // [row][column]
using MenuFlags = std::array<std::array<int, kMenuColumns>, kMenuRows>;

// The menu table as the main log program uses it, column 0 titled with character 240.
MenuTable MainMenuTable();

// Report keys of the Ride Reports and Misc Reports items, index 1-17.
const std::array<std::string, kMaxItems + 1>& RideReportKeys();
const std::array<std::string, kMaxItems + 1>& ListReportKeys();

// The number of items of a column (those before the first empty one).
int ItemCount(const MenuTable& table, int column);

}  // namespace mainlog
