#include "mainlog/ride_list.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tall_screen.h"
#include "console/tones.h"
#include "ridestudy/ride_study.h"
#include "services/calendar.h"
#include "services/text.h"

namespace mainlog {
namespace {

namespace scan = console::scan;
namespace ch = console::ch;

constexpr int kTop = 3;  // the first row of rides; under the last, a row tells the letters, then the keys

// Rides a screen shows: every row of the screen but the two above and the two below.
int PageOf(int screenRows) { return screenRows - kTop - 1; }
constexpr const char* kHeading =
    " Date       Start  Miles    Time  mph Load  Route        Type       Bike      * ";
constexpr const char* kKeys =
    " \x18\x19 PgUp PgDn Home End   a date + Enter: go to it   Enter: show it   Esc: back";
// Below the list: what the letter after a load says.
constexpr const char* kLoadLetters = "Load from P power, H heart rate, h average heart rate, Z heart zones, E effort";

std::string Cut(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

void Draw(const std::vector<RideRow>& rows, size_t first, size_t chosen, const std::string& typed,
          std::vector<std::optional<ridestudy::RideLoad>>& loads, const LoadOfRow& loadOf,
          const console::ColourSet& colours) {
  const int normal = colours[console::slot::kItem], bar = colours[console::slot::kSelected];
  const int rowsShown = console::ScreenRows(), page = PageOf(rowsShown);
  console::Locate(1, 1);
  console::PrintColored(Cut(" Rides, newest first: " + std::to_string(rows.size()) +
                                (typed.empty() ? "" : "      date: " + typed + "_"), 80), 112);
  console::Locate(2, 1);
  console::PrintColored(kHeading, 15);
  for (int r = 0; r < page; ++r) {
    const size_t i = first + static_cast<size_t>(r);
    console::Locate(kTop + r, 1);
    if (i >= rows.size()) {
      console::PrintColored(std::string(80, ' '), 7);
      continue;
    }
    if (!loads[i]) loads[i] = loadOf(rows[i]);
    console::PrintColored(" " + Cut(RideListLine(rows[i], *loads[i]), 79), i == chosen ? bar : normal);
  }
  console::Locate(rowsShown - 1, 1);
  console::PrintColored(Cut(std::string(" ") + kLoadLetters, 80), 7);
  console::Locate(rowsShown, 1);
  console::PrintColored(Cut(kKeys, 80), 112);
}

}  // namespace

std::string RideListLine(const RideRow& row, const ridestudy::RideLoad& load) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %2d %cM %6.2f %7s %4.1f %4.0f%c %-12.12s %-10.10s %-9.9s %c",
                services::SerialToDate(row.serial).c_str(), row.startHour, row.amPm, row.miles,
                ridestudy::ClockText(row.rideSeconds).c_str(), row.mph, load.load,
                ridestudy::LoadSourceLetter(load.source), row.route.c_str(), row.type.c_str(),
                row.bike.c_str(), row.kept ? '*' : ' ');
  return text;
}

size_t RowOfRecord(const std::vector<RideRow>& rows, long record) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].record == record) return i;
  return 0;
}

std::optional<size_t> RowOfDay(const std::vector<RideRow>& rows, int serial) {
  // Newest first: the first row not newer than the day.
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const RideRow& r) { return r.serial <= serial; });
  if (it == rows.end()) return std::nullopt;
  return static_cast<size_t>(it - rows.begin());
}

std::optional<long> ChooseRideFromList(const std::vector<RideRow>& rows, long currentRecord,
                                       const LoadOfRow& loadOf, const console::ColourSet& colours) {
  std::vector<std::optional<ridestudy::RideLoad>> loads(rows.size());
  console::TallScreen tall;  // every row of a taller terminal; the form comes back as it was
  console::ShowCursor(false);
  size_t chosen = RowOfRecord(rows, currentRecord), first = 0;
  std::string typed;
  std::optional<long> result;
  for (;;) {
    tall.Fit();  // the terminal's height now, after a size change
    const auto page = static_cast<size_t>(PageOf(tall.Rows()));
    if (chosen < first) first = chosen;
    if (chosen >= first + page) first = chosen + 1 - page;
    Draw(rows, first, chosen, typed, loads, loadOf, colours);
    const console::KeyEvent k = console::WaitKey();
    const size_t last = rows.empty() ? 0 : rows.size() - 1;
    if (k.IsScan(scan::kResize)) {
      continue;
    } else if (k.IsClick()) {
      // A click on a ride moves the bar there; on the ride under the bar it shows that ride.
      const size_t i = first + static_cast<size_t>(k.clickRow - kTop);
      if (k.clickRow < kTop || k.clickRow >= kTop + static_cast<int>(page) || i >= rows.size()) continue;
      if (i == chosen) {
        result = rows[chosen].record;
        break;
      }
      chosen = i;
    } else if (k.IsChar(ch::kEsc)) {
      if (typed.empty()) break;
      typed.clear();
    } else if (k.IsChar(ch::kEnter)) {
      if (typed.empty()) {
        if (!rows.empty()) result = rows[chosen].record;
        if (result) break;
        continue;
      }
      std::string date = typed;
      typed.clear();
      const int serial = services::CheckDate(date);
      const auto row = serial == services::kNotADate ? std::nullopt : RowOfDay(rows, serial);
      if (row) chosen = *row;
      else console::BeepError();
    } else if ((k.Code() >= '0' && k.Code() <= '9') || k.IsChar('-') || k.IsChar('/')) {
      if (!k.IsExtended() && typed.size() < 10) typed += static_cast<char>(k.Code());
    } else if (k.IsChar(ch::kBackspace)) {
      if (!typed.empty()) typed.pop_back();
    } else if (k.IsScan(scan::kUp)) {
      if (chosen > 0) --chosen;
    } else if (k.IsScan(scan::kDown)) {
      if (chosen < last) ++chosen;
    } else if (k.IsScan(scan::kPgUp)) {
      chosen = chosen > page ? chosen - page : 0;
      first = first > page ? first - page : 0;
    } else if (k.IsScan(scan::kPgDn)) {
      chosen = std::min(last, chosen + page);
      first = std::min(first + page, last);
    } else if (k.IsScan(scan::kHome)) {
      chosen = 0;
    } else if (k.IsScan(scan::kEnd)) {
      chosen = last;
    }
  }
  return result;
}

}  // namespace mainlog
