#include "mainlog/launcher.h"

#include <unistd.h>

#include "console/keys.h"
#include "services/launch.h"
#include "console/screen.h"
#include "console/tones.h"
#include "mainlog/menu_table.h"
#include "mainlog/ride_forms.h"
#include "mainlog/specified_route.h"
#include "mainlog/weekly_report.h"

namespace mainlog {
namespace {

constexpr int kRideReports = 2, kMiscReports = 3, kGraphs = 4, kSpecial = 5;
constexpr int kSpecifiedRoute = 14, kRideForms = 15, kWeeklyTotals = 10;

// A program of the suite that is not built tells the rider so instead of ending vltrlog.
bool Installed(const std::string& commandLine) {
  auto cmd = services::ParseCommandLine(commandLine);
  if (!cmd) return false;
  return ::access(services::SiblingPath(cmd->program).c_str(), X_OK) == 0;
}

void NotInstalled(const std::string& commandLine) {
  auto cmd = services::ParseCommandLine(commandLine);
  std::string program = cmd ? cmd->program : commandLine.substr(0, commandLine.find(' '));
  std::string text = "The program " + program + " is not installed yet.  Press a key.";
  text.resize(78, ' ');
  console::BeepError();
  console::Locate(25, 2);
  console::PrintColored(text, 112);
  console::WaitAnyKey();
}

}  // namespace

std::string LaunchCommandFor(int menu, int item) {
  if (item < 1 || item > kMaxItems) return "";
  switch (menu) {
    case kRideReports:
      if (item == kRideForms || RideReportKeys()[item].empty()) return "";
      return "VLRPT " + RideReportKeys()[item];
    case kMiscReports:
      if (item == 9) return ListReportKeys()[9];
      if (ListReportKeys()[item].empty()) return "";
      return "VLRPT " + ListReportKeys()[item];
    case kGraphs: return "VLLOGG " + std::to_string(item);
    case kSpecial:
      if (item == 1) return "VLTRGC";
      if (item == 2) return "VLTRTP";
      return "";
    default: return "";
  }
}

void Launch(const console::ColourSet& colours, int menu, int item) {
  if (menu == kRideReports && item == kRideForms) {
    PrintRideForms(colours);
    return;
  }
  if (menu == kMiscReports && item == kWeeklyTotals) {
    ShowWeeklyTotals(colours);
    return;
  }
  const std::string line = LaunchCommandFor(menu, item);
  if (line.empty()) return;
  if (!Installed(line)) {
    NotInstalled(line);
    return;
  }
  if (menu == kRideReports && item == kSpecifiedRoute && !ChooseSpecifiedRoute(colours)) return;
  if (menu == kSpecial) services::RunProgram(line);
  if (menu == kGraphs) console::Locate(24, 10);
  if (!services::EndAndRun(line + "\r")) console::BeepError();
}

}  // namespace mainlog
