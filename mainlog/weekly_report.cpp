#include "mainlog/weekly_report.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "forms/editor.h"
#include "mainlog/ride_view_screen.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "ridestudy/weekly_totals.h"
#include "services/errortrap.h"
#include "services/printer.h"
#include "services/program.h"
#include "services/screen_pager.h"

namespace mainlog {
namespace {

std::string OwnerName() {
  auto personal = records::ReadWholeFile("SYSTEM.DAT", records::personal::kLength);
  if (!personal || personal->Count() < 1 || personal->Record(1).Deleted()) return "";
  return std::string(personal->Record(1).TrimmedText(records::personal::kOwner));
}

}  // namespace

void ShowWeeklyTotals(const console::ColourSet&) {
  auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
  if (!rides) {
    if (rides.failure().number == services::kFileNotFoundError)
      return services::TellAndWait("There are no rides yet: the ride log is empty.  Press a key.");
    return services::TellAndWait(rides.message() + "  Press a key.");
  }
  auto thresholds = ridestudy::LoadThresholds();
  if (!thresholds) return services::TellAndWait(thresholds.message() + "  Press a key.");
  const auto shelf = KeptShelfOrTell();
  const auto loads = ridestudy::LoadsOfRides(*rides, *thresholds, shelf.get());
  if (loads.empty()) return services::TellAndWait("There are no rides yet: the ride log is empty.  Press a key.");
  const auto lines = ridestudy::WeeklyTotalsLines(ridestudy::WeeklyTotals(*rides, loads), OwnerName());

  std::vector<console::CellWord> under(static_cast<size_t>(console::kCells));
  console::SaveBox(1, 1, console::kRows, console::kCols, under);
  console::SetColour(7, 0);
  console::ClearScreen();
  console::Locate(1, 1);
  services::ScreenPager pager;
  for (const std::string& line : lines)
    if (!pager.Write(line + "\r\n")) break;
  const bool read = pager.End();
  console::Locate(25, 1);
  console::PrintColored(std::string(80, ' '), 7);
  console::Locate(25, 2);
  if (read && forms::AskYesNo("Print the weekly totals on printer 1?  ", 0) == 1) {
    if (!services::PrinterReady(1)) services::TellAndWait(services::PrinterNotReadyMessage(1));
    else if (auto printed = services::PrintLines(1, lines); !printed) services::TellAndWait(printed.message());
  }
  console::RestoreBox(1, 1, console::kRows, console::kCols, under);
}

}  // namespace mainlog
