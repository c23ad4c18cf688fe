#pragma once
// The list of rides, opened from the Ride form: newest first, a screenful at a time.
#include <functional>
#include <optional>
#include <vector>

#include "console/startup.h"
#include "mainlog/ride_rows.h"
#include "ridestudy/ride_load.h"

namespace mainlog {

// One line of the list, 78 columns: date, start, miles, time, speed, load and the letter of
// how it was worked out, route, type, bike, and "*" where a recording is kept.
std::string RideListLine(const RideRow& row, const ridestudy::RideLoad& load);

// A ride's load, worked out when its row is first shown (a kept recording is read then).
using LoadOfRow = std::function<ridestudy::RideLoad(const RideRow&)>;

// The row to open on: the ride of that record, else the newest.
size_t RowOfRecord(const std::vector<RideRow>& rows, long record);
// The first row of that day or the nearest older one; none when every ride is newer.
std::optional<size_t> RowOfDay(const std::vector<RideRow>& rows, int serial);

// Up/Down, PgUp/PgDn, Home/End move; typing a date (MM-DD-YYYY) and Enter jumps to it; Enter
// on a ride chooses it; Esc leaves. The record chosen, or none for Esc. The screen is
// restored in either case.
std::optional<long> ChooseRideFromList(const std::vector<RideRow>& rows, long currentRecord,
                                       const LoadOfRow& loadOf, const console::ColourSet& colours);

}  // namespace mainlog
