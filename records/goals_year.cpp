#include "records/goals_year.h"

#include <cctype>
#include <string_view>

#include "records/installed.h"

namespace records {

int GoalsYear(const RecordView& goals) {
  std::string_view text = goals.Text(goals::kGyear);
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return 0;
  int year = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    year = year * 10 + (c - '0');
  }
  return year;
}

}  // namespace records
