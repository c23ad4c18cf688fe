#pragma once
// The ride's view on the 80 x 25 screen: the study of the ride shown on the Ride form, its
// recording's profiles and map in half blocks, scrolled with the arrows and the page keys.
#include <memory>

#include "console/startup.h"
#include "mainlog/ride_rows.h"
#include "ridestudy/ride_study.h"

namespace mainlog {

// The text lines of the view: the ride's line, then the study.
std::vector<std::string> RideViewScreenLines(const RideRow& row, const ridestudy::RideStudy& study);

// The logbook's kept recordings; a catalogue that cannot be read is told on row 25 and the
// rides are studied from their fields (null).
std::unique_ptr<ridestudy::RecordingShelf> KeptShelfOrTell();

// Shows the lines until Esc; the screen is restored.
void ShowRideView(const std::vector<std::string>& lines, const console::ColourSet& colours);

// The ride of that record of RIDE.DAT studied from the logbook's files and shown; a ride
// that is not stored yet, or a logbook that cannot be read, is told on row 25.
void ShowRideOfRecord(long record, const console::ColourSet& colours);

}  // namespace mainlog
