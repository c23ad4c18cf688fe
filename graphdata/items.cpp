#include "graphdata/items.h"

namespace graphdata {

std::string MonthAbbreviation(int month) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (month < 1 || month > 12) return "";
  return std::string(kMonths.substr(static_cast<size_t>(month - 1) * 3, 3));
}

Item* FindOrAppendItem(ItemTable& table, std::string_view label) {
  for (Item& item : table.items)
    if (item.label == label) return &item;
  if (static_cast<int>(table.items.size()) >= kMaxItems) {
    table.overflowed = true;
    return nullptr;
  }
  table.items.push_back(Item{std::string(label)});
  return &table.items.back();
}

void AddMonthItems(ItemTable& table) {
  for (int m = 1; m <= 12; ++m) table.items.push_back(Item{MonthAbbreviation(m)});
}

}  // namespace graphdata
