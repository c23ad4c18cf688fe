#include "mainlog/ride_view_screen.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "import/kept_shelf.h"
#include "mainlog/ride_view_picture.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "ridestudy/ride_view.h"
#include "services/program.h"

namespace mainlog {
namespace {

namespace scan = console::scan;

constexpr int kTop = 2, kBottom = console::kRows - 1, kPage = kBottom - kTop + 1;
constexpr const char* kKeys = " \x18\x19 PgUp PgDn Home End: scroll      Esc: back to the Ride form";
constexpr const char* kPictureKeys = " \x18\x19 PgUp PgDn Home End: scroll   Tab: profiles, map   Esc: Ride form";

// The pages of the view: its text, then (on a terminal showing images) the two pictures.
enum class Page { kText, kProfiles, kMap };

std::string Cut(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::vector<std::string> RideViewScreenLines(const RideRow& row, const ridestudy::RideStudy& study,
                                             bool withPlots) {
  std::vector<std::string> lines = {RideHeading(row)};
  const auto view = ridestudy::RideViewLines(study, {.width = console::kCols - 2,
                                                     .dots = ridestudy::Dots::kHalfBlocks,
                                                     .plotRows = withPlots ? 5 : 0});
  lines.insert(lines.end(), view.begin(), view.end());
  return lines;
}

std::unique_ptr<ridestudy::RecordingShelf> KeptShelfOrTell() {
  auto shelf = rideimport::OpenKeptShelf();
  if (shelf) return std::move(*shelf);
  services::TellAndWait(shelf.message() + ": the rides are studied from their fields.  Press a key.");
  return nullptr;
}

charts::ImageKind RideViewImageKind() {
  static const charts::ImageKind kind = [] {
    const charts::ImageKind k = charts::ChooseImageKind();
    return k == charts::ImageKind::kSixel || k == charts::ImageKind::kKitty ? k : charts::ImageKind::kNone;
  }();
  return kind;
}

void ShowRideView(const std::vector<std::string>& lines, const console::ColourSet& colours,
                  const RideViewPictures* pictures) {
  std::vector<console::CellWord> under(static_cast<size_t>(console::kCells));
  console::SaveBox(1, 1, console::kRows, console::kCols, under);
  console::ShowCursor(false);
  const int text = colours[console::slot::kItem];
  const size_t most = lines.size() > static_cast<size_t>(kPage + 1) ? lines.size() - kPage - 1 : 0;
  const bool withPictures = pictures && pictures->track && pictures->kind != charts::ImageKind::kNone;
  size_t first = 0;
  Page page = Page::kText, shown = Page::kText;
  // Takes a picture off the terminal and has the text screen drawn again in full.
  auto takeOff = [&] {
    if (shown == Page::kText) return;
    charts::ClearImage(pictures->kind);
    console::Repaint();
    shown = Page::kText;
  };
  for (;;) {
    if (page != shown) takeOff();
    console::Locate(1, 1);
    console::PrintColored(Cut(" " + (lines.empty() ? std::string() : lines[0]), 80), 112);
    for (int r = 0; r < kPage; ++r) {
      const size_t i = first + 1 + static_cast<size_t>(r);
      console::Locate(kTop + r, 1);
      const bool line = page == Page::kText && i < lines.size();
      console::PrintColored(Cut(line ? " " + lines[i] : "", 80), text);
    }
    console::Locate(25, 1);
    console::PrintColored(Cut(withPictures ? kPictureKeys : kKeys, 80), 112);
    if (page != Page::kText && shown != page) {
      const auto which = page == Page::kProfiles ? RidePicture::kProfiles : RidePicture::kMap;
      charts::ShowImageInCells(DrawRidePicture(*pictures->track, which, pictures->font), pictures->kind, kTop, 1,
                               console::kCols, kRidePictureRows);
      shown = page;
    }
    const console::KeyEvent k = console::WaitKey();
    if (k.IsChar(console::ch::kEsc)) break;
    if (withPictures && k.IsChar(console::ch::kTab)) {
      page = page == Page::kText ? Page::kProfiles : page == Page::kProfiles ? Page::kMap : Page::kText;
      continue;
    }
    if (page != Page::kText) {
      // The pictures are pages after the text: the page keys turn them.
      if (k.IsScan(scan::kPgDn) || k.IsScan(scan::kDown) || k.IsScan(scan::kEnd)) page = Page::kMap;
      if (k.IsScan(scan::kPgUp) || k.IsScan(scan::kUp))
        page = page == Page::kMap ? Page::kProfiles : Page::kText;
      if (k.IsScan(scan::kHome)) page = Page::kText, first = 0;
      continue;
    }
    if (withPictures && first == most && (k.IsScan(scan::kPgDn) || k.IsScan(scan::kDown))) {
      page = Page::kProfiles;
      continue;
    }
    if (k.IsScan(scan::kUp) && first > 0) --first;
    if (k.IsScan(scan::kDown) && first < most) ++first;
    if (k.IsScan(scan::kPgUp)) first = first > static_cast<size_t>(kPage) ? first - kPage : 0;
    if (k.IsScan(scan::kPgDn)) first = std::min(most, first + kPage);
    if (k.IsScan(scan::kHome)) first = 0;
    if (k.IsScan(scan::kEnd)) first = most;
  }
  console::RestoreBox(1, 1, console::kRows, console::kCols, under);
  takeOff();
}

void ShowRideOfRecord(long record, const console::ColourSet& colours) {
  auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
  if (!rides) return services::TellAndWait(rides.message());
  const records::RecordView v = rides->Record(record);
  if (v.Empty() || v.Deleted() || !v.HasDate(records::ride::kRdate))
    return services::TellAndWait("This ride is not stored yet: store it with F2 to see its view.  Press a key.");
  auto thresholds = ridestudy::LoadThresholds();
  if (!thresholds) return services::TellAndWait(thresholds.message() + "  Press a key.");
  const auto shelf = KeptShelfOrTell();
  const auto names = ReadRideNames();
  // The one ride's row, named as the list names it.
  const records::FileView one(std::vector<uint8_t>(v.Bytes().begin(), v.Bytes().end()), records::ride::kLength);
  auto rows = RideRows(one, names, shelf.get());
  if (rows.empty()) return;
  RideRow row = rows.front();
  row.record = record;
  std::optional<ridestudy::Track> track;
  std::string trouble;
  if (row.kept) {
    auto read = shelf->Read(ridestudy::KeyOfRide(v));
    if (read) track = std::move(*read);
    else trouble = read.message();
  }
  const auto study = ridestudy::StudyRide(ridestudy::ReadRideFields(v), thresholds->On(row.serial), std::move(track));
  RideViewPictures pictures;
  std::string note;
  if (study.track) {
    pictures.kind = RideViewImageKind();
    if (pictures.kind != charts::ImageKind::kNone) {
      // Without the charts' font the view stays text, and says why.
      auto font = charts::LoadFontFile("EGA.GFN");
      if (font) pictures.font = std::move(*font), pictures.track = &*study.track;
      else note = "Font file EGA.GFN: " + font.message() + "; the profiles and the map are drawn in text.";
    }
  }
  auto lines = RideViewScreenLines(row, study, pictures.track == nullptr);
  if (!trouble.empty()) lines.insert(lines.begin() + 1, "The kept recording cannot be read: " + trouble);
  if (!note.empty()) lines.insert(lines.begin() + 1, note);
  ShowRideView(lines, colours, &pictures);
}

}  // namespace mainlog
