#include "import/activity_list.h"

#include <algorithm>
#include <vector>

#include "services/files.h"
#include "services/text.h"

namespace rideimport {
namespace {

using Row = std::vector<std::string>;

// The rows of a CSV text: quoted fields may hold commas, doubled quotes and line ends.
std::vector<Row> Rows(std::string_view csv) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  bool quoted = false, any = false;
  auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
  };
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    any = true;
    if (quoted) {
      if (c != '"') field += c;
      else if (i + 1 < csv.size() && csv[i + 1] == '"') field += '"', ++i;
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      endField();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) {
    endField();
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first column whose heading is one of names.
int Column(const Row& header, std::initializer_list<std::string_view> names) {
  for (size_t i = 0; i < header.size(); ++i)
    for (std::string_view n : names)
      if (services::Lower(services::Trim(header[i])) == n) return static_cast<int>(i);
  return -1;
}

}  // namespace

ActivityList ActivityList::Parse(std::string_view csv) {
  ActivityList list;
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);  // a byte-order mark
  const std::vector<Row> rows = Rows(csv);
  if (rows.empty()) return list;
  const int file = Column(rows[0], {"filename", "file name", "file"});
  const int name = Column(rows[0], {"activity name", "name", "title"});
  const int type = Column(rows[0], {"activity type", "type", "sport"});
  const int gear = Column(rows[0], {"activity gear", "gear", "bike"});
  const int commute = Column(rows[0], {"commute"});
  const int id = Column(rows[0], {"activity id", "id"});
  const int date = Column(rows[0], {"activity date", "date"});
  if (file < 0) return list;
  auto cell = [](const Row& r, int c) { return c >= 0 && c < static_cast<int>(r.size()) ? services::Trim(r[c]) : std::string(); };
  for (size_t i = 1; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (std::all_of(r.begin(), r.end(), [](const std::string& c) { return services::Trim(c).empty(); })) continue;
    const std::string path = cell(r, file);
    const std::string says = services::Lower(cell(r, commute));
    ListedActivity a{cell(r, name), cell(r, type), cell(r, gear), says == "true" || says == "1" || says == "yes",
                     cell(r, id), cell(r, date), path};
    if (path.empty()) {
      list.withoutFile_.push_back(std::move(a));
      continue;
    }
    list.byName_.emplace(services::BaseName(path), a);
    list.byPath_.emplace(path, std::move(a));
  }
  return list;
}

std::vector<ListedActivity> ActivityList::Unmatched(const std::set<std::string>& pathsSeen) const {
  std::set<std::string> namesSeen;
  for (const std::string& p : pathsSeen) namesSeen.insert(services::BaseName(p));
  std::vector<ListedActivity> out;
  for (const auto& [path, a] : byPath_)
    if (!pathsSeen.count(path) && !namesSeen.count(services::BaseName(path))) out.push_back(a);
  return out;
}

std::optional<ListedActivity> ActivityList::Find(std::string_view path) const {
  if (auto it = byPath_.find(std::string(path)); it != byPath_.end()) return it->second;
  if (auto it = byName_.find(services::BaseName(path)); it != byName_.end()) return it->second;
  return std::nullopt;
}

}  // namespace rideimport
