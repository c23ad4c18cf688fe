#pragma once
// The ride's view on the 80 x 25 screen: the study of the ride shown on the Ride form, its
// recording's profiles and map in half blocks, scrolled with the arrows and the page keys; on
// a terminal that shows images, the profiles and the map are pictures of their own pages.
#include <memory>

#include "charts/graphics/font.h"
#include "charts/graphics/image.h"
#include "console/startup.h"
#include "mainlog/ride_rows.h"
#include "ridestudy/ride_study.h"

namespace mainlog {

// The text lines of the view: the ride's line, then the study; with withPlots false, the
// profiles and the map are left to the pictures.
std::vector<std::string> RideViewScreenLines(const RideRow& row, const ridestudy::RideStudy& study,
                                             bool withPlots = true);

// The pictures of a recording and how the terminal shows them (sixel or kitty).
struct RideViewPictures {
  const ridestudy::Track* track = nullptr;
  charts::ImageKind kind = charts::ImageKind::kNone;
  charts::Font font;
};

// How this terminal shows the view's pictures, asked once a session (VLTR_IMAGE decides as
// for the charts): sixel or kitty, else none, and the view stays text.
charts::ImageKind RideViewImageKind();

// The logbook's kept recordings; a catalogue that cannot be read is told on row 25 and the
// rides are studied from their fields (null).
std::unique_ptr<ridestudy::RecordingShelf> KeptShelfOrTell();

// Shows the lines until Esc; the screen is restored. With pictures, Tab (or PgDn past the
// last line) turns to the profiles and then the map, each an image over rows 2 to 24; the
// image is taken off again and the text screen drawn anew whenever a picture page is left.
void ShowRideView(const std::vector<std::string>& lines, const console::ColourSet& colours,
                  const RideViewPictures* pictures = nullptr);

// The ride of that record of RIDE.DAT studied from the logbook's files and shown; a ride
// that is not stored yet, or a logbook that cannot be read, is told on row 25.
void ShowRideOfRecord(long record, const console::ColourSet& colours);

}  // namespace mainlog
