#include "mainlog/specified_route.h"

#include <algorithm>
#include <cstdint>

#include "records/record_file.h"
#include "services/files.h"
#include "services/logbook_lock.h"
#include "services/program.h"
#include "services/text.h"
#include "console/screen.h"
#include "console/tones.h"
#include "mainlog/menu_table.h"
#include "picklist/pick_list.h"

namespace mainlog {
namespace {

constexpr size_t kNameAt = 54 - 1, kNumberAt = 77 - 1, kTitleFrom = 80 - 1;
constexpr char kStatusDeleted = '!';
// Wide enough for a whole route name (the list shows width + 1 characters).
constexpr int kListWidth = kRouteNameLength;

// The last three characters of two blanks and the number with its leading blank: "  5".
std::string NumberField(int n) {
  const std::string text = "  " + std::string(n >= 0 ? " " : "") + std::to_string(n);
  return text.substr(text.size() - 3);
}

// Where the previous route's name stands in the title: after the ".Enddef" line, compared
// without regard to case. npos when it is not there.
size_t PreviousTitle(const std::vector<uint8_t>& bytes, const std::string& previous) {
  if (previous.find_first_not_of(' ') == std::string::npos) return std::string::npos;
  const std::string text(bytes.begin(), bytes.end());
  size_t from = text.find(".Enddef", kTitleFrom);
  if (from == std::string::npos) return std::string::npos;
  from = text.find('\n', from);
  if (from == std::string::npos) return std::string::npos;
  for (size_t at = from + 1; at + previous.size() <= text.size(); ++at)
    if (services::Upper(text.substr(at, previous.size())) == services::Upper(previous)) return at;
  return std::string::npos;
}

}  // namespace

std::vector<std::string> RouteEntries() {
  std::vector<std::string> entries(1);
  records::RecordFile routes;
  if (!routes.Open(services::ResolveDosName("ROUTE.DAT"), kRouteRecordLength)) return entries;
  const long size = services::FileSize(routes.Path()).value_or(0);
  // A last record cut short still counts when at least half of it is there.
  const long count = (size + kRouteRecordLength / 2) / kRouteRecordLength;
  std::vector<uint8_t> record(kRouteRecordLength);
  for (long r = 1; r <= count; ++r) {
    if (!routes.Read(r, record)) break;
    std::string name;
    if (record[0] != kStatusDeleted) {
      name.assign(record.begin() + 1, record.begin() + 1 + kRouteNameLength);
      std::replace(name.begin(), name.end(), '\0', ' ');
    }
    entries.push_back(name);
  }
  routes.Close();
  return entries;
}

RoutePatch PatchRouteReport(std::string_view fileName, std::string_view routeName,
                            int recordNumber) {
  const std::string path = services::ResolveDosName(fileName);
  if (!services::FileExists(path)) return RoutePatch::kMissing;
  records::RecordFile file;
  if (!file.Open(path, 1)) return RoutePatch::kMissing;
  if (services::FileSize(path).value_or(0) != kRouteReportLength) return RoutePatch::kWrongLength;
  std::vector<uint8_t> bytes(kRouteReportLength);
  if (!file.ReadMany(1, kRouteReportLength, bytes)) return RoutePatch::kMissing;

  const std::string name =
      services::PadRight(std::string(routeName.substr(0, kRouteNameLength)), kRouteNameLength);
  const std::string previous(bytes.begin() + kNameAt, bytes.begin() + kNameAt + kRouteNameLength);
  auto put = [&](size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size() && at + i < bytes.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(text[i]);
      if (!file.Write(static_cast<long>(at + i + 1), std::span<const uint8_t>(&b, 1))) return false;
      bytes[at + i] = b;
    }
    return true;
  };
  const auto tilde = std::find(bytes.begin() + kTitleFrom, bytes.end(), '~');
  const size_t title = tilde != bytes.end() ? static_cast<size_t>(tilde - bytes.begin())
                                            : PreviousTitle(bytes, previous);
  bool written = put(kNameAt, services::Upper(name)) && put(kNumberAt, NumberField(recordNumber));
  if (written && title != std::string::npos) written = put(title, name);
  (void)file.Flush();
  file.Close();
  return written ? RoutePatch::kPatched : RoutePatch::kMissing;
}

bool ChooseSpecifiedRoute(const console::ColourSet& colours) {
  const std::vector<std::string> routes = RouteEntries();
  if (picklist::ItemCount(routes) == 0) {
    services::TellAndWait("There are no routes in the Route file to choose from.  Press a key.");
    return false;
  }
  console::ClearScreen();
  console::Locate(2, 2);
  console::PrintColored("Rides of one route: choose the route and press Enter, or Esc to go back.", 15);
  console::Locate(5, 1);
  int choice = 1;
  std::string key;
  picklist::ListMode mode = picklist::ListMode::kModal;
  picklist::VertMenuState state;
  picklist::VertMenu(routes, choice, kListWidth, 24, key, mode, colours, state);
  const std::string reportFile = RideReportKeys()[14] + ".RPT";
  const bool chosen = key == "\r" && choice >= 1 && choice < static_cast<int>(routes.size());
  if (!chosen) {
    console::BeepError();
    return false;
  }
  // The installed report is put back by --init, which copies only what is missing.
  const std::string missing = reportFile + " is missing: \"vltrlog --init .\" here puts it back.  Press a key.";
  if (!services::FileExists(reportFile)) {
    services::TellAndWait(missing);
    return false;
  }
  // A deleted route's empty line names no route to report on.
  if (routes[static_cast<size_t>(choice)].find_first_not_of(' ') == std::string::npos) {
    console::BeepError();
    return false;
  }
  if (choice > kLastReportableRoute) {
    services::TellAndWait("Route " + std::to_string(choice) +
        " cannot be reported: Specified Route takes routes 1 to 999.  Press a key.");
    return false;
  }
  const services::WriteAccess writing("vltrlog");  // the route goes into the report's file
  if (!writing.ok()) {
    services::TellAndWait(writing.message());  // any key goes on
    return false;
  }
  console::ClearScreen();
  switch (PatchRouteReport(reportFile, routes[static_cast<size_t>(choice)], choice)) {
    case RoutePatch::kPatched: break;
    case RoutePatch::kMissing:  // it was there a moment ago: it cannot be opened or changed
      services::TellAndWait(reportFile + " cannot be read or written.  Press a key.");
      return false;
    case RoutePatch::kWrongLength:
      services::TellAndWait(reportFile + " is damaged: delete it and run \"vltrlog --init .\"  Press a key.");
      return false;
  }
  return true;
}

}  // namespace mainlog
