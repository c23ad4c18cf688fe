#include "mainlog/ride_forms.h"

#include <cerrno>

#include "services/errortrap.h"
#include "services/files.h"
#include "services/printer.h"
#include "console/screen.h"
#include "picklist/pick_list.h"

namespace mainlog {
namespace {

// Wide enough for "Non-IBM Graphics" whole (the list shows width + 1 characters).
constexpr int kListWidth = 15;
constexpr std::string_view kCaption = " Ride forms: printer with IBM line characters, or plain? ";
// The most the trap puts around "Printer 1 ..." on row 25 ("BAD FILE NAME or FILE NOT
// FOUND!  " before it, " (error #1013).  Press a key." after).
constexpr size_t kTrapFrameWidth = 35;

// The entry under the highlight when the list ends, whichever key ended it.
int Pick(const std::vector<std::string>& items, int row, int col,
         const console::ColourSet& colours, std::string& key) {
  console::Locate(row, col);
  int choice = 1;
  picklist::ListMode mode = picklist::ListMode::kModal;
  picklist::VertMenuState state;
  picklist::VertMenu(items, choice, kListWidth, 24, key, mode, colours, state);
  return choice;
}

}  // namespace

void PrintRideForm(const std::vector<std::string>& lines) {
  const bool ready = services::PrinterReady(1);
  bool linesDone = !ready;
  auto print = [&]() -> services::Result<void> {
    services::PrinterStream printer;
    if (auto opened = printer.Open(1); !opened) return opened;
    if (!linesDone) {
      for (const std::string& line : lines)
        if (auto written = printer.WriteLine(line); !written) return written;
      linesDone = true;
    }
    (void)printer.WriteLine("\f");  // a failure comes back from Close
    return printer.Close();
  };
  // The trap names the printer and where it prints, not only the kind of fault; a long
  // destination keeps its end (the file name) within row 25.
  const std::string words = ready ? "failed: " : "is not ready: ";
  const size_t room = 78 - kTrapFrameWidth - 10 - words.size();
  std::string where = services::PrinterDestinationOf(1).text;
  if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
  const std::string why = words + where;
  for (auto printed = print(); !printed; printed = print())
    if (!services::TrapError(services::PrinterTrapNumber(printed.failure()), "Printer 1", why)) return;
}

void PrintRideForms(const console::ColourSet& colours) {
  std::string key;
  // The list's caption says what the choice is about; the banner under it comes back.
  std::vector<console::CellWord> under(kCaption.size());
  console::SaveBox(4, 20, 4, 19 + static_cast<int>(kCaption.size()), under);
  console::Locate(4, 20);
  console::PrintColored(kCaption, 112);
  const int kind = Pick({"", "IBM Graphics    ", "Non-IBM Graphics"}, 5, 20, colours, key);
  console::RestoreBox(4, 20, 4, 19 + static_cast<int>(kCaption.size()), under);
  if (key != "\r") return;
  const char* file = kind == 1 ? kRideFormLineChars : kRideFormPlain;
  for (;;) {
    auto lines = services::ReadTextLines(services::ResolveDosName(file));
    if (!lines) (void)services::TrapError(services::kFileNotFoundError);
    else PrintRideForm(*lines);
    if (Pick({"", "Print Another", "Stop Printing"}, 10, 20, colours, key) != 1) return;
  }
}

}  // namespace mainlog
