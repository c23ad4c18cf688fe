#include "graphdata/vllogg.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/screen.h"
#include "forms/forms.h"
#include "graphdata/choices.h"
#include "graphdata/compile.h"
#include "graphdata/fitness_graph.h"
#include "import/kept_shelf.h"
#include "graphdata/items.h"
#include "graphdata/period_box.h"
#include "graphdata/scaling.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "services/errortrap.h"
#include "services/launch.h"
#include "services/program.h"
#include "services/text.h"
#include "summary/compile.h"

namespace graphdata {
namespace {

constexpr const char* kUsage =
    "Usage: vllogg NUMBER [/B]\n"
    "Compiles graph NUMBER (1-17) of the Graphs menu from the logbook in the current directory\n"
    "into VLGRPH.DAT and starts vlgrph to draw it; asks for the period, or the route, the kind\n"
    "of chart and the measure. Esc returns to vltrlog. /B chooses the monochrome colours.\n";

// Steps named in the error trap's message.
namespace step {
constexpr int kDefinition = 10, kPeriod = 20, kRoute = 30, kChartKind = 50, kMeasure = 60,
              kCompile = 70, kAverages = 80, kLabels = 90, kScaling = 100, kWriting = 110;
}

// The chart for vlgrph, the cursor where the Graphs menu leaves it.
[[noreturn]] void StartRenderer() {
  console::Locate(24, 10);
  (void)services::EndAndRun("VLGRPH\r");
  services::LeaveToMainLog();
}

// Row 24, so a message on row 25 stays beside it.
[[noreturn]] void AbandonRun() {
  console::Locate(24, 1);
  console::PrintText(kWhoopsLine, true);
  services::LeaveToMainLog();
}

// Graph 17: its three lines from the rides' loads.
Outcome WriteFitnessChart(int year, const ChartTexts& chart) {
  auto shelf = rideimport::OpenKeptShelf();
  if (!shelf) services::TellAndWait(shelf.message() + ": the loads come from the rides' fields.  Press a key.");
  auto data = CompileFitnessChart(year, {chart.title, chart.legendCaption, chart.categoryCaption},
                                  shelf ? shelf->get() : nullptr);
  if (!data) {
    services::TellAndWait(data.message());
    return Outcome::kNoData;
  }
  services::SetTrapStep(step::kWriting);
  if (auto drawable = CheckDrawable(*data); !drawable) {
    services::TellAndWait(drawable.message());
    return Outcome::kNotWritten;
  }
  if (auto written = exchange::WriteChartData(*data); !written) {
    services::TellAndWait(written.message());
    return Outcome::kNotWritten;
  }
  return Outcome::kChart;
}

}  // namespace

int GraphNumberOfTail(std::string_view tail) {
  const double v = forms::Val(tail);
  if (!(v >= 0 && v <= 32767)) return 0;
  return static_cast<int>(std::nearbyint(v));
}

std::string ChartTitle(const GraphDefinition& d, PeriodKind kind, int firstMonth, int lastMonth,
                       int year, const std::string& routeName) {
  switch (kind) {
    case PeriodKind::kYear: return d.titlePrefix + "the year " + std::to_string(year);
    case PeriodKind::kMonths:
      return d.titlePrefix + MonthAbbreviation(firstMonth) + " thru " +
             MonthAbbreviation(lastMonth) + " " + std::to_string(year);
    case PeriodKind::kRoute: return d.titlePrefix + routeName;
  }
  return d.titlePrefix;
}

std::vector<int> CompileMissingMonths(int firstMonth, int lastMonth, int year) {
  const std::vector<int> months = MonthsToCompile(firstMonth, lastMonth, year);
  if (months.empty()) return {};
  ShowBoxNote("  Compiling the summaries of " + std::to_string(year) + " ...");
  console::Refresh();
  auto done = summary::WriteStandardSummaries(months, year);
  ShowBoxNote("");
  if (!done) {
    services::TellAndWait(done.message());
    return {};
  }
  return *done;
}

Outcome CompileGraph(int graph, const console::StartupState& startup) {
  services::SetTrapStep(step::kDefinition);
  auto definition = ReadDefinition(graph);
  if (!definition) {
    services::TellAndWait(definition.message());
    return Outcome::kAbandoned;
  }
  const GraphDefinition& d = *definition;
  const GraphInfo info = GraphOf(graph);
  const PeriodKind periodKind = PeriodKindOf(d);

  Period period;
  RouteChoice route;
  if (periodKind == PeriodKind::kRoute) {
    services::SetTrapStep(step::kRoute);
    if (RouteNames().empty()) {
      services::TellAndWait(kNoRoutesMessage);
      return Outcome::kNoData;
    }
    auto chosen = ChooseRoute(startup.colours);
    if (!chosen) return Outcome::kAbandoned;
    route = *chosen;
  } else {
    services::SetTrapStep(step::kPeriod);
    auto asked = AskPeriod(startup, periodKind);
    if (!asked) return Outcome::kAbandoned;
    period = *asked;
  }

  ChartTexts chart;
  chart.title = ChartTitle(d, periodKind, period.firstMonth, period.lastMonth, period.year, route.name);
  chart.legendCaption = d.legendCaption;

  services::SetTrapStep(step::kChartKind);
  auto chartKind = ChooseChartKind(info, startup.colours);
  if (!chartKind) return Outcome::kAbandoned;
  chart.kind = *chartKind;

  services::SetTrapStep(step::kMeasure);
  auto measure = ChooseMeasure(graph, chart.kind, startup.colours);
  if (!measure) return Outcome::kAbandoned;
  chart.measureCaption = std::string(measure->caption);
  chart.categoryCaption = d.categoryCaption.empty() ? chart.measureCaption : d.categoryCaption;
  chart.seriesA = info.seriesA;
  chart.seriesB = info.seriesB;

  services::SetTrapStep(step::kCompile);
  if (info.source == Source::kLoads) return WriteFitnessChart(period.year, chart);
  ItemTable table;
  switch (info.source) {
    case Source::kGoals: CompileGoals(table, graph, period.year); break;
    case Source::kRides: CompileRouteRides(table, graph, route.route); break;
    case Source::kLoads: break;  // above
    case Source::kSummaries: {
      const std::vector<int> withoutRides =
          CompileMissingMonths(period.firstMonth, period.lastMonth, period.year);
      if (info.monthItems) AddMonthItems(table);
      CompileSummaries(table, info, d.keyText, *measure, period.firstMonth, period.lastMonth,
                       period.year, withoutRides);
      break;
    }
  }
  if (table.overflowed) services::TellAndWait(kTooManyItemsMessage);
  // The rides past the first 32,767 are in no summary and on no route's chart: said, as the
  // reports and the export say it.
  if (info.source != Source::kGoals)
    if (const long beyond = records::RecordsBeyondLimit(kRideFile, records::ride::kLength); beyond > 0)
      services::TellAndWait(records::LeftOutNote(kRideFile, beyond, "the chart"));

  services::SetTrapStep(step::kAverages);
  // Twelve months of nothing (a new logbook, a year not ridden) are no chart either.
  const bool anyValue = std::any_of(table.items.begin(), table.items.end(),
                                    [](const Item& item) { return item.a != 0 || item.b != 0; });
  if (!anyValue || !AverageAndPercent(table, graph, *measure, chart.kind)) {
    services::TellAndWait(info.source == Source::kRides ? kNoRouteRidesMessage : kNoDataMessage);
    return Outcome::kNoData;
  }

  services::SetTrapStep(step::kLabels);
  const bool pie = chart.kind == kind::kPie;
  FitLabels(table, LabelWidth(table, pie, startup.cgaDisplay));

  services::SetTrapStep(step::kScaling);
  const Axis axis = pie ? Axis{} : ScaleAxis(table, measure->unit, info.goalLine);

  services::SetTrapStep(step::kWriting);
  const exchange::ChartData data = ChartDataOf(chart, axis, table);
  // Only what vlgrph can draw is handed to it; the chart before stays.
  if (auto drawable = CheckDrawable(data); !drawable) {
    services::TellAndWait(drawable.message());
    return Outcome::kNotWritten;
  }
  if (auto written = exchange::WriteChartData(data); !written) {
    services::TellAndWait(written.message());
    return Outcome::kNotWritten;
  }
  return Outcome::kChart;
}

int Main(int argc, char** argv) {
  const services::ProgramInfo info = {"vllogg", kUsage,
                                      {.policy = services::TrapPolicy::kFixedExit,
                                       .waitOnNotFound = true,
                                       .numberSteps = true},
                                      services::LogbookAccess::kRead, true, 1, 1};
  const services::CommandLineOutcome read = services::ReadCommandLine(argc, argv, services::RulesOf(info));
  if (!read.run) return read.exitStatus;
  // A number the Graphs menu never hands over would only find no definition.
  const std::string& number = read.run->operands[0];
  if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(number) < 1 || std::stoi(number) > kGraphCount)
    return services::TellUsageError(services::RulesOf(info), "the graph number is 1 to " + std::to_string(kGraphCount) + ", not " + number);
  const services::Program program = services::StartProgram(*read.run, info);
  Outcome outcome;
  try {
    outcome = CompileGraph(GraphNumberOfTail(program.tail), program.startup);
  } catch (const services::Abandoned&) {
    services::LeaveToMainLog();  // the trap has told what went wrong
  }
  switch (outcome) {
    case Outcome::kChart: StartRenderer();
    case Outcome::kAbandoned: AbandonRun();
    case Outcome::kNoData:
    case Outcome::kNotWritten: break;
  }
  services::LeaveToMainLog();
}

}  // namespace graphdata
