#include "report/vlrpt.h"

#include "records/record_file.h"
#include "services/text.h"
#include <ctime>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "picklist/pick_list.h"
#include "report/chooser.h"
#include "report/criteria.h"
#include "report/criteria_form.h"
#include "report/dataform.h"
#include "report/layout.h"
#include "report/output.h"
#include "report/select.h"
#include "report/sort.h"
#include "report/definition.h"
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

[[noreturn]] void ExitPrompt() {
  console::ShowCursor(false);
  WriteAt(25, 1, std::string(80, ' '), 7);
  WriteAt(25, 1, "    Press [Esc] to return to DOS.  Press any other key to run VLTRLOG.  ", 15);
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

std::string OwnerName() {
  records::RecordFile f;
  std::vector<uint8_t> rec(129, ' ');
  if (services::FileExists("SYSTEM.DAT") && f.Open(services::ResolveDosName("SYSTEM.DAT"), 129, true) &&
      f.Count() >= 1)
    (void)f.Read(1, rec);
  std::string name(rec.begin() + 1, rec.begin() + 31);
  for (char& c : name)
    if (c == '\0') c = ' ';
  return name;
}

std::string NowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

using services::Upper;

using services::Trim;

// Asks where a deferred report goes; nothing when the user leaves (Esc, an empty name).
std::optional<std::string> AskDestination(const Session& s, bool& append) {
  std::vector<std::string> items = {"", "File:", "Lpt1:", "Lpt2:", "Lpt3:", "Scrn:"};
  console::Locate(1, 1);
  const std::optional<int> choice = picklist::PickModal(items, 8, 25, s.colours);
  if (!choice || *choice > 5) return std::nullopt;
  if (*choice != 1) return items[*choice];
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

// Runs one report; the next report's name when it chains, else nothing.
std::optional<std::string> RunReport(std::string name, Session& session) {
  if (name.find('.') == std::string::npos) name += ".RPT";
  if (name.find('*') != std::string::npos) {
    name = ChooseFile(name, "Report Specification:", session.colours);
    if (name.empty()) return std::nullopt;
  }
  if (!services::FileExists(name)) {
    Say(NotFoundMessage(name));
    return std::nullopt;
  }
  std::string text;
  {
    std::FILE* f = std::fopen(services::ResolveDosName(name).c_str(), "rb");
    if (!f) {
      Say(NotFoundMessage(name));
      return std::nullopt;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  auto parsed = ParseReportDefinition(text, name);
  if (!parsed) {
    Say(parsed.message());
    return std::nullopt;
  }
  ReportDefinition& definition = *parsed;
  if (auto missing = MissingItems(definition); !missing.empty()) {
    console::ClearScreen();
    Say(missing[0] + "\n" + missing[1]);
    return std::nullopt;
  }
  bool append = false;
  if (definition.destination.find("Defer") != std::string::npos) {
    auto d = AskDestination(session, append);
    if (!d) return std::nullopt;
    definition.destination = *d;
  }
  definition.destination = services::Trim(definition.destination);
  const LayoutSections sections = SplitLayout(definition.layoutLines, OwnerName(), "\r\n");
  if (sections.data.empty()) {
    console::ClearScreen();
    Say(kNoDataTemplate);
    return std::nullopt;
  }
  auto loaded = LoadDataForm(WithoutExtension(definition.dataFile));
  if (!loaded) {
    Say(loaded.message());
    return std::nullopt;
  }
  DataForm& form = *loaded;
  RelatedForms related;
  if (auto r = LinkRelatedForms(form, related); !r) {
    Say(r.message());
    return std::nullopt;
  }

  // The criteria form; a chained report naming the same form keeps what was typed.
  const TypedValues* typed = nullptr;
  if (!definition.formName.empty()) {
    if (!(session.typed && session.criteriaForm == definition.formName)) {
      auto shown = ShowCriteriaForm(definition.formName, session.colours, session.typedForm);
      if (!shown) {
        Say(shown.message());
        return std::nullopt;
      }
      if (!*shown) return std::nullopt;  // Esc
      session.typed = std::move(**shown);
      session.criteriaForm = definition.formName;
    }
    session.typed->form = &session.typedForm;
    typed = &*session.typed;
  }
  CriteriaTable table = DefaultCriteria(form);
  const std::string today = services::TodayText();
  if (auto r = ParseCriteria(definition.criteria, form, typed, today, table); !r) {
    Say(r.message());
    return std::nullopt;
  }
  const bool noCriteriaText = definition.criteria.find_first_not_of(' ') == std::string::npos;
  if (typed && noCriteriaText &&
      services::Upper(form.base).find(services::Upper(BaseName(definition.formName))) != std::string::npos)
    CriteriaFromTypedValues(*typed, form, table);

  auto plan = InterpretFields(definition, form);
  if (!plan) {
    Say(plan.message());
    return std::nullopt;
  }
  auto selected = SelectRecords(form, table, {});
  if (!selected) {
    Say(selected.message());
    return std::nullopt;
  }
  std::vector<int>& matches = *selected;
  if (plan->key1.field != 0 && !matches.empty()) {
    if (auto r = SortMatches(form, plan->key1, plan->key2, matches, {}); !r) {
      Say(r.message());
      return std::nullopt;
    }
  }
  if (auto r = OpenRelatedFiles(related); !r) {
    Say(r.message());
    return std::nullopt;
  }
  HeaderValues header;
  header.today = today;
  header.now = NowText();
  for (const std::string& ref : definition.formReferences) {
    std::string v;
    if (!typed || !typed->Lookup(ref, v)) v.clear();
    header.formValues.push_back(services::Trim(v));
  }

  const DestinationKind kind = KindOf(definition.destination);
  if (kind == DestinationKind::kFile && IsLogbookFile(definition.destination)) {
    Say(definition.destination + " is one of the logbook's own files; a report is never written over it.");
    return std::nullopt;
  }
  if (kind != DestinationKind::kScreen) {
    DrawStatusBox();
    WriteAt(2, 3, std::string(76, ' '), 48);
    WriteAt(3, 3, std::string(76, ' '), 48);
    WriteAt(4, 3, std::string(76, ' '), 48);
    WriteAt(3, 3, "Printing record        of " + Num(static_cast<long>(matches.size())) +
                      " matching records.", 48);
    if (kind == DestinationKind::kPrinter && !WaitForPrinter(PrinterOf(definition.destination)))
      return std::nullopt;
  } else {
    console::ClearScreen();
    console::Locate(1, 1);
  }
  auto opened = OpenOutput(definition.destination, append, kind != DestinationKind::kScreen);
  if (!opened) {
    Say(opened.message());
    return std::nullopt;
  }
  ReportOutput& out = **opened;
  if (!out.Write(definition.initCodes)) {
    Say(CloseOutput(out).message());
    return std::nullopt;
  }
  auto printed = PrintReport(definition, sections, form, related, *plan, header, matches, out);
  if (!printed) {
    (void)CloseOutput(out);
    Say(printed.message());
    return std::nullopt;
  }
  if (*printed == PrintEnd::kStopped) {
    auto closed = CloseOutput(out);
    if (!closed) Say(closed.message());
    else Abandoned();
    return std::nullopt;
  }
  (void)out.Write(definition.uninitCodes);
  if (auto closed = CloseOutput(out); !closed) {
    Say(closed.message());
    return std::nullopt;
  }
  if (definition.chain) return definition.chainTarget;
  return std::nullopt;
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
                                                          services::LogbookAccess::kRead});
  if (!program) return 0;
  Session session;
  session.colours = ReportColours(program->startup.displayCode, program->tail);
  console::SetColour(7, 0);
  console::ClearScreen();
  std::string name = ReportNameOf(program->tail);
  // A chain runs until Esc, even one whose reports never wait or print a record.
  while (auto next = RunReport(name, session)) {
    if (EscWaiting()) {
      Abandoned();
      break;
    }
    name = *next;
  }
  ExitPrompt();
}

}  // namespace report
