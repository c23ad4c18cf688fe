#include "graphdata/items.h"

#include <algorithm>
#include <optional>

#include "forms/forms.h"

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

namespace {

struct RangeBound {
  std::string text;  // the bound as the summary wrote it
  double value = 0;
  bool above = false;  // the last range: values above the bound
};

std::optional<RangeBound> RangeOf(std::string_view label) {
  const size_t start = label.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view op = label.substr(start, 3);
  if (op != "<= " && op != ">= ") return std::nullopt;
  std::string_view rest = label.substr(start + 3);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
  rest = rest.substr(0, rest.find(' '));
  if (rest.empty()) return std::nullopt;
  return RangeBound{std::string(rest), forms::Val(rest), op[0] == '>'};
}

}  // namespace

void LabelRangeItems(ItemTable& table) {
  std::vector<std::pair<RangeBound, Item>> ranges;
  for (const Item& item : table.items) {
    std::optional<RangeBound> bound = RangeOf(item.label);
    if (!bound) return;
    ranges.emplace_back(std::move(*bound), item);
  }
  std::stable_sort(ranges.begin(), ranges.end(), [](const auto& x, const auto& y) {
    if (x.first.value != y.first.value) return x.first.value < y.first.value;
    return !x.first.above && y.first.above;
  });
  size_t width = 0;
  for (auto& [bound, item] : ranges) {
    item.label = (bound.above ? ">" : "") + bound.text;
    width = std::max(width, item.label.size());
  }
  table.items.clear();
  for (auto& [bound, item] : ranges) {
    item.label.insert(0, width - item.label.size(), ' ');
    table.items.push_back(std::move(item));
  }
}

}  // namespace graphdata
