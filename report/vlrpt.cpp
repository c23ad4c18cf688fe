#include "report/vlrpt.h"

#include <ctime>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "picklist/pick_list.h"
#include "report/chooser.h"
#include "report/criteria_form.h"
#include "report/output.h"
#include "report/run.h"
#include "report/status.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/printer.h"
#include "services/program.h"
#include "services/text.h"

namespace report {

namespace {

constexpr std::string_view kUsage =
    "Usage: vlrpt [REPORT] [/B]\n"
    "Runs the report specification REPORT.RPT of the logbook in the current directory\n"
    "(none: choose one of its *.Rpt files). /B: monochrome colours.\n";

// What stays from one report of a chain to the next.
struct Session {
  console::ColourSet colours{};
  std::string criteriaForm;             // the criteria form shown last
  std::optional<TypedValues> typed;     // what was typed into it
  DataForm typedForm;                   // the form the typed values belong to
};

// How a report ends: the next of a chain, the exit prompt, or straight back to vltrlog.
struct RunEnd {
  enum Kind { kChain, kExitPrompt, kMainLog } kind = kExitPrompt;
  std::string next;  // kChain: the report to run next
};

// Prints the lines of a message on the screen from the next line on, with the error beep.
void Say(std::string_view message) {
  console::BeepError();
  if (console::CursorColumn() != 1) console::PrintText("", true);
  size_t at = 0;
  while (at <= message.size()) {
    size_t nl = message.find('\n', at);
    std::string_view line = message.substr(at, nl == std::string_view::npos ? message.npos : nl - at);
    if (console::CursorRow() >= 25) console::Locate(24, 1);
    console::PrintText(line, true);
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
}

// The failure's message shown; the report ends at the exit prompt.
RunEnd Failed(const services::Failure& f, bool clear = false) {
  if (clear) console::ClearScreen();
  Say(f.message);
  return {};
}

[[noreturn]] void ExitPrompt() {
  console::ShowCursor(false);
  WriteAt(25, 1, std::string(80, ' '), 7);
  WriteAt(25, 1, "    Press [Esc] to return to the shell.  Press any other key to run VLTRLOG.  ", 15);
  console::KeyEvent k = console::WaitKey();
  console::SetColour(7, 0);
  console::ClearScreen();
  if (k.IsChar(console::ch::kEsc)) {
    console::StopConsole();
    std::exit(0);
  }
  services::LeaveToMainLog();
}

void Abandoned() {
  if (console::CursorColumn() != 1) console::PrintText("", true);
  if (console::CursorRow() >= 25) console::Locate(24, 1);
  // The line it takes may still hold the last report line: cleared first.
  const int row = console::CursorRow();
  console::PrintColored(std::string(console::kCols, ' '), 7);
  console::Locate(row, 1);
  console::SetColour(31, 0);  // blinking white
  console::PrintText("Report Abandoned!", true);
  console::SetColour(7, 0);
}

std::string NowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

// The file name of "Send Report to File:"; nothing when the user leaves (Esc, an empty name,
// Esc at the add/overwrite question).
std::optional<std::string> AskFileName(const Session& s, bool& append) {
  std::vector<console::CellWord> saved(4 * 80);
  console::SaveBox(1, 1, 4, 80, saved);
  DrawDoubleFrame(s.colours[2]);
  WriteAt(2, 3, "Send Report to File:", s.colours[2]);
  bool esc = false;
  const std::string name = services::Trim(EditText(2, 24, 55, "", 112, &esc));
  if (esc || name.empty()) return std::nullopt;
  if (services::FileExists(name)) {
    WriteAt(2, 2, std::string(78, ' '), s.colours[2]);
    WriteAt(2, 3, "File ``" + name + "'' already exists!", 10);
    std::vector<std::string> ask = {"", "Add data to file.", "Overwrite file."};
    console::Locate(4, 1);
    const std::optional<int> answer = picklist::PickModal(ask, 17, 25, s.colours);
    if (!answer || *answer > 2) return std::nullopt;
    append = *answer == 1;
  }
  console::RestoreBox(1, 1, 4, 80, saved);
  return name;
}

// Asks where a deferred report goes. Esc in the list goes back to vltrlog; leaving the file
// name goes to the exit prompt.
std::optional<RunEnd> AskDestination(const Session& s, ReportRun& run) {
  std::vector<std::string> items = {"", "File:", "Lpt1:", "Lpt2:", "Lpt3:", "Scrn:"};
  const std::string caption = "Send the report to:  Enter chooses, [Esc] returns to VLTRLOG.";
  WriteAt(2, 14, caption, s.colours[5]);
  console::Locate(1, 1);
  const std::optional<int> choice = picklist::PickModal(items, 8, 25, s.colours);
  WriteAt(2, 14, std::string(caption.size(), ' '), 7);
  if (!choice || *choice > 5) return RunEnd{RunEnd::kMainLog, {}};
  if (*choice != 1) {
    run.definition.destination = items[*choice];
    return std::nullopt;
  }
  auto name = AskFileName(s, run.append);
  if (!name) return RunEnd{};
  run.definition.destination = *name;
  return std::nullopt;
}

// Waits for the printer; false when the user gave up with Esc.
bool WaitForPrinter(int printer) {
  while (!services::PrinterReady(printer)) {
    console::BeepError();
    // Row 24 says which printer and where it prints, so the rider knows what to set right.
    WriteAt(24, 1, services::PadRight(" " + services::PrinterNotReadyMessage(printer), 80), 7);
    WriteAt(25, 1, "Printer not Ready!   Press any key to try again or [Esc] to cancel report", 12);
    console::KeyEvent k = console::WaitKey();
    WriteAt(24, 1, std::string(80, ' '), 7);
    WriteAt(25, 1, std::string(80, ' '), 7);
    if (k.IsChar(console::ch::kEsc)) return false;
  }
  return true;
}

// The criteria form, unless a chained report names the one shown last (what was typed
// stays). Nothing when the user left it with Esc.
services::Result<std::optional<const TypedValues*>> Criteria(Session& session, const ReportRun& run) {
  const ReportDefinition& d = run.definition;
  if (d.formName.empty()) return std::optional<const TypedValues*>(nullptr);
  if (!(session.typed && session.criteriaForm == d.formName)) {
    const auto check = [&](TypedValues& typed) { return CheckTypedDates(d.criteria, run.form, typed); };
    const auto dates = [&](const DataForm& criteriaForm) { return TypedDateFields(d.criteria, run.form, criteriaForm); };
    auto shown = ShowCriteriaForm(d.formName, session.colours, session.typedForm, check, dates);
    if (!shown) return shown.failure();
    if (!*shown) return std::optional<const TypedValues*>();
    session.typed = std::move(**shown);
    session.criteriaForm = d.formName;
  }
  session.typed->form = &session.typedForm;
  return std::optional<const TypedValues*>(&*session.typed);
}

// The status box and counter of the record search; Esc stops it.
SelectProgress ScreenSelectProgress() {
  SelectProgress p;
  p.begin = [](int count, std::string_view file) {
    DrawStatusBox();
    WriteAt(2, 3, "Searching" + Num(count) + " records in " + std::string(file) + " for matches.", 48);
    WriteAt(3, 3, "Processing Record Number:", 48);
  };
  p.tick = [](int r, int found) {
    WriteAt(3, 28, "         Found        matches.", 48);
    WriteAt(3, 28, Num(r), 48);
    WriteAt(3, 43, Num(found), 48);
    if (r % 320 == 0) console::ShowProgress();
    return !EscWaiting();
  };
  p.end = [](int found) {
    WriteAt(2, 3, std::string(76, ' '), 48);
    const std::string n = Num(found);
    WriteAt(2, 3, n, 112);
    WriteAt(2, 3 + static_cast<int>(n.size()), " matching records were found.", 48);
  };
  return p;
}

SortOptions ScreenSortOptions() {
  SortOptions o;
  o.step = [](int row, std::string_view text) {
    if (row == 2) DrawStatusBox();
    WriteAt(row, 3, text, 48);
  };
  return o;
}

// Where a printout went, for the rider: "Printed to LPT1.PRN".
std::string PrintedTo(int printer) {
  const services::PrinterDestination where = services::PrinterDestinationOf(printer);
  return "Printed to " + where.text + ".";
}

// Opens the destination (the status box, the printer's readiness), prints, and closes.
RunEnd PrintStage(ReportRun& run) {
  ReportDefinition& d = run.definition;
  const Destination where = ParseDestination(d.destination);
  if (where.kind == DestinationKind::kFile && IsLogbookFile(d.destination))
    return Failed(services::Fail(d.destination + " is one of the logbook's own files; a report is never written over it."));
  if (where.kind != DestinationKind::kScreen) {
    DrawStatusBox();
    for (int row = 2; row <= 4; ++row) WriteAt(row, 3, std::string(76, ' '), 48);
    WriteAt(3, 3, "Printing record        of " + Num(static_cast<long>(run.matches.size())) +
                      " matching records.", 48);
    if (where.kind == DestinationKind::kPrinter && !WaitForPrinter(where.unit)) return {};
  } else {
    console::ClearScreen();
    console::Locate(1, 1);
  }
  auto opened = OpenOutput(d.destination, run.append, where.kind != DestinationKind::kScreen);
  if (!opened) return Failed(opened.failure());
  ReportOutput& out = **opened;
  if (!out.Write(d.initCodes)) return Failed(CloseOutput(out).failure());
  auto printed = PrintReport(run, out);
  if (!printed) {
    out.Abandon();
    return Failed(printed.failure());
  }
  if (*printed == PrintEnd::kStopped) {
    // Stopped by a failed write, not by Esc: the rider is told why.
    if (out.WriteFailed()) return Failed(CloseOutput(out).failure());
    out.Abandon();
    Abandoned();
    return {};
  }
  (void)out.Write(d.uninitCodes);
  if (auto closed = FinishOutput(run, out); !closed) return Failed(closed.failure());
  if (where.kind == DestinationKind::kPrinter) WriteAt(4, 3, PrintedTo(where.unit), 48);
  if (d.chain) return RunEnd{RunEnd::kChain, d.chainTarget};
  return {};
}

// Runs one report: its stages in order, the dialogue between them.
RunEnd RunReport(std::string name, Session& session) {
  if (name.find('.') == std::string::npos) name += ".RPT";
  if (name.find('*') != std::string::npos) {
    name = ChooseFile(name, "Report Specification:", session.colours);
    if (name.empty()) return {};
  }
  ReportRun run;
  run.name = name;
  if (auto r = ReadDefinition(run); !r) return Failed(r.failure(), r.message().find('\n') != std::string::npos);
  if (run.definition.destination.find("Defer") != std::string::npos)
    if (auto left = AskDestination(session, run)) return *left;
  if (auto r = ReadLayout(run, OwnerName()); !r) return Failed(r.failure(), true);
  if (auto r = LoadForms(run); !r) return Failed(r.failure());
  auto typed = Criteria(session, run);
  if (!typed) return Failed(typed.failure());
  if (!*typed) return RunEnd{RunEnd::kMainLog, {}};  // Esc in the criteria form: back to vltrlog
  const std::string today = services::TodayText();
  if (auto r = ReadRecords(run); !r) return Failed(r.failure());
  // Below the status boxes, so it stays in sight while the report runs.
  if (const std::string note = LeftOutNote(run); !note.empty()) WriteAt(7, 1, services::PadRight(" " + note, 80), 12);
  if (auto r = PlanReport(run, **typed, today); !r) return Failed(r.failure());
  auto selected = SelectStage(run, ScreenSelectProgress());
  if (!selected) return Failed(selected.failure());
  if (!*selected) {
    // Esc during the search: nothing is printed, the previous report stays as it was.
    Abandoned();
    return {};
  }
  if (auto r = SortStage(run, ScreenSortOptions()); !r) return Failed(r.failure());
  FillHeader(run, **typed, today, NowText());
  if (const std::string cut = CutShortNote(run); !cut.empty()) return Failed(services::Fail(cut));
  const RunEnd end = PrintStage(run);
  if (const std::string cut = CutShortNote(run); !cut.empty()) return Failed(services::Fail(cut));
  return end;
}

}  // namespace

console::ColourSet ReportColours(int displayCode, std::string_view tail) {
  console::ColourSet c{};
  c[0] = displayCode;
  const bool colour = (displayCode == 3 || displayCode == 5 || displayCode == 7) &&
                      tail.find("/B") == std::string_view::npos;
  const std::array<int, 8> set = colour ? std::array<int, 8>{48, 49, 48, 52, 31, 64, 30, 13}
                                        : std::array<int, 8>{112, 112, 112, 112, 15, 80, 7, 13};
  for (int i = 0; i < 8; ++i) c[i + 1] = set[i];
  if (colour && displayCode == 5) c[8] = 7;
  return c;
}

std::string ReportNameOf(std::string_view tail) {
  std::string t(tail);
  for (size_t at; (at = t.find("/B")) != std::string::npos;) t.erase(at, 2);
  t = services::Trim(t);
  return t.empty() ? "*.Rpt" : t;
}

int Main(int argc, char** argv) {
  auto program = services::StartProgram(argc, argv, {"vlrpt", kUsage, {.policy = services::TrapPolicy::kNone},
                                                          services::LogbookAccess::kRead, true, 0, 1});
  if (!program) return 0;
  Session session;
  session.colours = ReportColours(program->startup.displayCode, program->tail);
  console::SetColour(7, 0);
  console::ClearScreen();
  std::string name = ReportNameOf(program->tail);
  // A chain runs until Esc, even one whose reports never wait or print a record.
  for (;;) {
    RunEnd end = RunReport(name, session);
    if (end.kind == RunEnd::kMainLog) {
      console::SetColour(7, 0);
      console::ClearScreen();
      services::LeaveToMainLog();
    }
    if (end.kind != RunEnd::kChain) break;
    if (EscWaiting()) {
      Abandoned();
      break;
    }
    name = end.next;
  }
  ExitPrompt();
}

}  // namespace report
