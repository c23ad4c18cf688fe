#include "mainlog/ride_forms.h"

#include <cerrno>

#include "console/errortrap.h"
#include "console/files.h"
#include "console/printer.h"
#include "console/screen.h"
#include "picklist/vertmenu.h"

namespace mainlog {
namespace {

// Wide enough for "Non-IBM Graphics" whole (the list shows width + 1 characters).
constexpr int kListWidth = 15;

// The entry under the highlight when the list ends, whichever key ended it.
int Pick(const std::vector<std::string>& items, int row, int col,
         const console::ColourSet& colours, std::string& key) {
  console::Locate(row, col);
  int choice = 1;
  int mode = picklist::vmode::kModal;
  picklist::VertMenuState state;
  picklist::VertMenu(items, choice, kListWidth, 24, key, mode, colours, state);
  return choice;
}

int Failure(const console::PrinterStream& printer) {
  return printer.Error() ? printer.Error() : EIO;
}

}  // namespace

void PrintRideForm(const std::vector<std::string>& lines) {
  const bool ready = console::PrinterReady(1);
  bool linesDone = !ready;
  (void)console::Guarded([&] {
    console::PrinterStream printer = console::OpenPrinter(1);
    if (!printer.IsOpen()) return Failure(printer);
    if (!linesDone) {
      for (const std::string& line : lines)
        if (!printer.WriteLine(line)) return Failure(printer);
      linesDone = true;
    }
    if (!printer.WriteLine("\f") || !printer.Close()) return Failure(printer);
    return 0;
  });
}

void PrintRideForms(const console::ColourSet& colours) {
  std::string key;
  const int kind = Pick({"", "IBM Graphics    ", "Non-IBM Graphics"}, 5, 20, colours, key);
  if (key != "\r") return;
  const char* file = kind == 1 ? kRideFormLineChars : kRideFormPlain;
  for (;;) {
    auto lines = console::ReadTextLines(console::ResolveDosName(file));
    if (!lines) (void)console::TrapError(53);
    else PrintRideForm(*lines);
    if (Pick({"", "Print Another", "Stop Printing"}, 10, 20, colours, key) != 1) return;
  }
}

}  // namespace mainlog
