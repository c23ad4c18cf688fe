#pragma once
// The item table the values are compiled into: at most 50 items, each a label, the values
// of the two series and the number of lines or rides added to it.
#include <string>
#include <string_view>
#include <vector>

namespace graphdata {

constexpr int kMaxItems = 50;

struct Item {
  std::string label;
  float a = 0;  // the first series
  float b = 0;  // the second series ("Bar Chart 2")
  int count = 0;
};

struct ItemTable {
  std::vector<Item> items;
  bool overflowed = false;  // an item beyond the 50th was met and left out
};

// "Jan" to "Dec" for months 1 to 12.
std::string MonthAbbreviation(int month);

// The first item with exactly this label, or a new one appended; nullptr when the table is
// full (the table is marked overflowed and nothing is written past it).
Item* FindOrAppendItem(ItemTable& table, std::string_view label);

// Twelve items labelled "Jan" to "Dec".
void AddMonthItems(ItemTable& table);

}  // namespace graphdata
