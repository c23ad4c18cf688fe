#include "mainlog/study_commands.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "charts/graphics/font.h"
#include "charts/graphics/image.h"
#include "import/kept_shelf.h"
#include "mainlog/ride_view_picture.h"
#include "mainlog/ride_rows.h"
#include "records/installed.h"
#include "ridestudy/logbook_loads.h"
#include "ridestudy/ride_view.h"
#include "services/calendar.h"
#include "services/errortrap.h"
#include "services/logbook.h"
#include "services/program.h"
#include "services/stderr_report.h"

namespace mainlog {
namespace {

constexpr const char* kRideUsage = "Usage: vltrlog --ride DATE [--csv] [--png FILE]   (DATE MM-DD-YYYY or YYYY-MM-DD)";
constexpr const char* kLoadUsage = "Usage: vltrlog --load [FROM [TO]] [--csv]   (days MM-DD-YYYY or YYYY-MM-DD)";

int Fail(const std::string& message, int status = 1) {
  return services::ReportToStderr("vltrlog", message, status);
}

struct Logbook {
  records::FileView rides;
  ridestudy::Thresholds thresholds;
  std::unique_ptr<ridestudy::RecordingShelf> shelf;
};

services::Result<Logbook> OpenLogbook() {
  if (!services::CurrentDirectoryIsLogbook()) return services::Fail(services::NotALogbook("vltrlog"));
  services::TakeLockOrEnd(services::LogbookAccess::kRead, "vltrlog");
  Logbook b;
  auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
  // A logbook without rides has no loads and no rides to view: that is an answer, not a fault.
  if (rides) b.rides = std::move(*rides);
  else if (rides.failure().number != services::kFileNotFoundError) return rides.failure();
  auto thresholds = ridestudy::LoadThresholds();
  if (!thresholds) return thresholds.failure();
  b.thresholds = std::move(*thresholds);
  auto shelf = rideimport::OpenKeptShelf();
  if (shelf) b.shelf = std::move(*shelf);
  else services::ReportToStderr("vltrlog", shelf.message() + ": the rides are studied from their fields");
  return b;
}

std::string IsoDate(int serial) {
  services::CalendarDay d;
  if (!services::SerialToDay(serial, d)) return services::SerialToDate(serial);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// A CSV field: quoted when it holds a comma or a quote.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

std::optional<int> DayArgument(const std::string& text) {
  std::string typed = text;
  // YYYY-MM-DD is turned round into the suite's own order.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    typed = text.substr(5, 2) + "-" + text.substr(8, 2) + "-" + text.substr(0, 4);
  const int serial = services::CheckDate(typed);
  if (serial == services::kNotADate) return std::nullopt;
  return serial;
}

int RunLoadCommand(const std::vector<std::string>& days, bool csv) {
  if (days.size() > 2) return Fail(kLoadUsage, 2);
  std::optional<int> from, to;
  if (!days.empty() && !(from = DayArgument(days[0])))
    return Fail("\"" + days[0] + "\" is not a day.\n" + kLoadUsage, 2);
  if (days.size() == 2 && !(to = DayArgument(days[1])))
    return Fail("\"" + days[1] + "\" is not a day.\n" + kLoadUsage, 2);
  auto book = OpenLogbook();
  if (!book) return Fail(book.message());
  const auto loads = ridestudy::LoadsOfRides(book->rides, book->thresholds, book->shelf.get());
  if (!to) to = services::DateToSerial(services::TodayText());
  if (!from) {
    if (loads.empty()) return Fail("RIDE.DAT holds no rides: there is no load to show.  Give FROM to see the days.");
    from = loads.front().serial;
    for (const auto& l : loads) from = std::min(*from, l.serial);
  }
  if (*to < *from) return Fail("TO (" + services::SerialToDate(*to) + ") is before FROM (" + services::SerialToDate(*from) + ").", 2);
  const auto rows = ridestudy::FitnessByDay(ridestudy::DatedLoads(loads), *from, *to);
  std::string out;
  out.reserve(rows.size() * 40 + 64);
  out += csv ? "date,load,fitness,fatigue,form\n" : "      date    load  fitness  fatigue     form\n";
  char line[128];
  for (const auto& r : rows) {
    if (csv) std::snprintf(line, sizeof line, "%s,%.1f,%.1f,%.1f,%.1f\n", IsoDate(r.serial).c_str(), r.load, r.fitness, r.fatigue, r.form);
    else std::snprintf(line, sizeof line, "%s %7.1f %8.1f %8.1f %8.1f\n", services::SerialToDate(r.serial).c_str(), r.load, r.fitness, r.fatigue, r.form);
    out += line;
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("the rows could not be written to standard output");
  return 0;
}

namespace {

// FILE for the day's first recording, FILE-2.png (before its extension) for the second ...
std::string PictureName(const std::string& png, int n) {
  if (n == 1) return png;
  const size_t slash = png.rfind('/'), dot = png.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string suffix = "-" + std::to_string(n);
  return hasExtension ? png.substr(0, dot) + suffix + png.substr(dot) : png + suffix;
}

}  // namespace

int RunRideCommand(const std::vector<std::string>& days, bool csv, const std::string& png) {
  if (days.size() != 1) return Fail(kRideUsage, 2);
  const auto day = DayArgument(days[0]);
  if (!day) return Fail("\"" + days[0] + "\" is not a day.\n" + kRideUsage, 2);
  auto book = OpenLogbook();
  if (!book) return Fail(book.message());
  // Braille dots where the locale's characters are UTF-8, else plain ones.
  std::setlocale(LC_CTYPE, "");
  const auto dots = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? ridestudy::Dots::kBraille : ridestudy::Dots::kAscii;
  const auto names = ReadRideNames();
  auto rows = RideRows(book->rides, names, book->shelf.get());
  std::erase_if(rows, [&](const RideRow& r) { return r.serial != *day; });
  if (rows.empty()) return Fail("no ride is logged on " + services::SerialToDate(*day) + ".");
  // In the order of the day.
  std::reverse(rows.begin(), rows.end());
  std::optional<charts::Font> font;
  if (!png.empty()) {
    auto loaded = charts::LoadFontFile("EGA.GFN");
    if (!loaded) return Fail("Font file EGA.GFN: " + loaded.message() + ": no picture is drawn.");
    font = std::move(*loaded);
  }
  std::string out;
  if (csv) out += "name,value,unit\n";
  int n = 0, pictures = 0;
  int status = 0;
  for (const RideRow& row : rows) {
    ++n;
    const records::RecordView v = book->rides.Record(row.record);
    const auto fields = ridestudy::ReadRideFields(v);
    std::optional<ridestudy::Track> track;
    std::string trouble;
    if (row.kept) {
      auto read = book->shelf->Read(ridestudy::KeyOfRide(v));
      if (read) track = std::move(*read);
      else trouble = read.message();
    }
    const auto study = ridestudy::StudyRide(fields, book->thresholds.On(row.serial), std::move(track));
    if (font && study.track) {
      // The same guards as every output: never onto a file of the logbook.
      const std::string name = PictureName(png, ++pictures);
      if (auto written = charts::WritePng(DrawRideSheet(*study.track, *font), name); !written)
        status = Fail(written.message());
    }
    if (csv) {
      // Each ride of the day begins with its number and its start.
      out += "ride," + std::to_string(n) + ",\n";
      out += "start," + std::to_string(row.startHour) + " " + row.amPm + "M,\n";
      for (const auto& f : ridestudy::FiguresOf(study))
        out += f.name + "," + CsvField(f.value) + "," + f.unit + "\n";
      continue;
    }
    if (n > 1) out += "\n";
    out += RideHeading(row) + "\n";
    if (!trouble.empty()) out += "The kept recording cannot be read: " + trouble + "\n";
    for (const std::string& line : ridestudy::RideViewLines(study, {.dots = dots})) out += line + "\n";
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("the view could not be written to standard output");
  if (font && pictures == 0) return Fail("no ride of " + services::SerialToDate(*day) + " has a kept recording: no picture is drawn.");
  return status;
}

}  // namespace mainlog
