#include "import/ride_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/cp437.h"
#include "forms/forms.h"
#include "forms/index.h"
#include "records/ride_arithmetic.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/logbook_lock.h"
#include "services/text.h"

namespace rideimport {
namespace {

// Ride form fields the import fills.
namespace rf {
constexpr int kDate = 1, kHours = 3, kMinutes = 4, kSeconds = 5, kMiles = 11, kAvgSpeed = 15, kWeekday = 67;
constexpr int kStartHour = 6, kAmPm = 7, kClimbed = 14, kMaxHr = 24, kAvgHr = 25, kZone1 = 26,
              kMaxSpeed = 38, kCadence = 39, kMaxCadence = 40, kCalories = 41, kMaxPower = 46,
              kAvgPower = 47, kKilojoules = 45, kHighPoint = 51, kLaps = 53, kElapsedH = 54, kElapsedM = 55,
              kDescent = 58, kIndoor = 62, kNote1 = 64;
}
namespace sf {
constexpr int kMaxHr = 11, kThresholdHr = 12;  // of the personal data (SYSTEM)
}

// The same ride, as the README and the manual say: miles and time within 2 %. Nothing more
// is allowed for the rounding of short rides, so that two short rides an hour apart stay two.
constexpr double kSameShare = 0.02;

void SetInt(forms::FormSession& s, int f, std::optional<int> v) {
  if (v) forms::SetCellInt(s, f, 1, *v);
}

// A value as the form stores it: a single rounded to the field's decimals.
double Rounded(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

void Fill(forms::FormSession& s, const RideEntry& e) {
  using namespace rf;
  forms::ClearRecord(s);
  forms::SetCellInt(s, kDate, 1, services::DateToSerial(e.date));
  forms::SetCellInt(s, kHours, 1, e.hours);
  forms::SetCellInt(s, kMinutes, 1, e.minutes);
  forms::SetCellInt(s, kSeconds, 1, e.seconds);
  forms::SetCellInt(s, rf::kStartHour, 1, e.startHour);
  forms::SetCellText(s, rf::kAmPm, 1, std::string(1, e.amPm));
  const double miles = Rounded(e.miles.value_or(0), 2);
  if (e.miles) forms::SetCellSingle(s, kMiles, 1, miles);
  // The average speed and weekday as the form works them out for a typed ride.
  forms::SetCellSingle(s, kAvgSpeed, 1,
                       Rounded(records::AverageSpeed(e.hours, e.minutes, e.seconds, miles), 1));
  forms::SetCellInt(s, kWeekday, 1, records::RideWeekday(e.date));
  if (e.maxSpeed) forms::SetCellSingle(s, rf::kMaxSpeed, 1, Rounded(*e.maxSpeed, 1));
  SetInt(s, rf::kClimbed, e.climbed);
  SetInt(s, rf::kDescent, e.descent);
  SetInt(s, rf::kHighPoint, e.highPoint);
  SetInt(s, rf::kMaxHr, e.maxHr);
  SetInt(s, rf::kAvgHr, e.avgHr);
  SetInt(s, rf::kCadence, e.cadence);
  SetInt(s, rf::kMaxCadence, e.maxCadence);
  SetInt(s, rf::kCalories, e.calories);
  SetInt(s, rf::kMaxPower, e.maxPower);
  SetInt(s, rf::kAvgPower, e.avgPower);
  SetInt(s, rf::kLaps, e.laps);
  SetInt(s, rf::kKilojoules, e.kilojoules);
  if (e.zoneSeconds) {
    for (int z = 0; z < 3; ++z) {
      const int t = (*e.zoneSeconds)[z];
      forms::SetCellInt(s, rf::kZone1 + 3 * z, 1, t / 3600);
      forms::SetCellInt(s, rf::kZone1 + 3 * z + 1, 1, t / 60 % 60);
      forms::SetCellInt(s, rf::kZone1 + 3 * z + 2, 1, t % 60);
    }
  }
  if (e.haveElapsed) {
    forms::SetCellInt(s, rf::kElapsedH, 1, e.elapsedHours);
    forms::SetCellInt(s, rf::kElapsedM, 1, e.elapsedMinutes);
  }
  if (e.indoor) forms::SetCellText(s, rf::kIndoor, 1, *e.indoor ? "Y" : "N");
  for (int n = 0; n < 3; ++n) forms::SetCellText(s, rf::kNote1 + n, 1, console::Utf8ToCp437(e.notes[n]));
}

RideStore::Key KeyOfRecord(const forms::FormSession& s) {
  using namespace rf;
  RideStore::Key k;
  k.date = forms::CellInt(s, kDate, 1);
  k.startHour = forms::CellInt(s, rf::kStartHour, 1);
  k.amPm = forms::CellText(s, rf::kAmPm, 1).substr(0, 1)[0];
  k.miles = forms::CellSingle(s, kMiles, 1);
  k.rideSeconds = forms::CellInt(s, kHours, 1) * 3600 + forms::CellInt(s, kMinutes, 1) * 60 +
                  forms::CellInt(s, kSeconds, 1);
  const int eh = forms::CellInt(s, rf::kElapsedH, 1), em = forms::CellInt(s, rf::kElapsedM, 1);
  if (eh != 0 || em != 0) k.elapsedMinutes = eh * 60 + em;
  return k;
}

bool Near(double a, double b) {
  // The margin of a float's last digit, so that a share of exactly 2 % is within it.
  return std::fabs(a - b) <= kSameShare * std::max(std::fabs(a), std::fabs(b)) * (1 + 1e-6);
}

}  // namespace

struct RideStore::Session {
  forms::FormSession forms;
  bool indexesLoaded = false;  // only then are the ride file and its indexes in step at the end
};

RideStore::RideStore() : s_(std::make_unique<Session>()) {}
RideStore::~RideStore() { Close(); }

services::Result<void> RideStore::Open() {
  forms::FormSession& s = s_->forms;
  existing_ = services::MatchingFiles("*");
  if (!services::FileExists("RIDE.FRM")) return services::Fail("this logbook has no ride form (RIDE.FRM)");
  if (auto opened = forms::OpenForm(s, "RIDE"); !opened) return opened.failure();
  // A new record would have to go over the unfinished one: the form session says so too.
  if (s.file[1].PartialBytes() > 0)
    return services::Fail("RIDE.DAT ends in part of a record: open the ride file in vltrlog first");
  forms::LoadIndexes(s);
  s_->indexesLoaded = true;
  for (int r = 1; r <= s.recordCount; ++r)
    if (forms::ReadRecord(s, 1, r) && !forms::IsDeleted(s, 1)) logged_.push_back(KeyOfRecord(s));

  if (services::FileExists("SYSTEM.FRM") && services::FileExists("SYSTEM.DAT")) {
    forms::FormSession system;
    if (auto opened = forms::OpenForm(system, "SYSTEM"); opened && opened->records >= 1 &&
        forms::ReadRecord(system, 1, 1) &&
        !forms::IsDeleted(system, 1))
      zones_ = ZonesOf(forms::CellInt(system, sf::kThresholdHr, 1), forms::CellInt(system, sf::kMaxHr, 1));
    forms::CloseForm(system);
  }
  return {};
}

void RideStore::Close() {
  forms::FormSession& s = s_->forms;
  if (s.name.empty()) return;
  if (s_->indexesLoaded) {
    const bool indexesSaved = !s.indexesChanged || forms::SaveIndexes(s, s.recordCount);
    if (s.file[1].Flush() && indexesSaved) services::MarkFileSettled(s.fileName[1]);
  }
  forms::CloseForm(s);
  // An import that added nothing leaves the logbook as it found it: the empty record files
  // and the indexes that opening the ride file made are taken away again.
  for (const std::string& f : added_ ? std::vector<std::string>() : services::MatchingFiles("*")) {
    if (std::find(existing_.begin(), existing_.end(), f) != existing_.end()) continue;
    const std::string kind = f.size() > 4 ? services::Upper(f.substr(f.size() - 4)) : "";
    if (kind == ".NDX" || (kind == ".DAT" && services::FileSize(f) == 0)) std::remove(f.c_str());
  }
  s.name.clear();
}

int RideStore::Room() const { return std::max(0, forms::kMaxRecords - s_->forms.recordCount); }

RideStore::Key RideStore::KeyOf(const RideEntry& e) {
  Key k;
  k.date = services::DateToSerial(e.date);
  k.startHour = e.startHour;
  k.amPm = e.amPm;
  k.miles = static_cast<float>(Rounded(e.miles.value_or(0), 2));
  k.rideSeconds = e.hours * 3600 + e.minutes * 60 + e.seconds;
  if (e.haveElapsed) k.elapsedMinutes = e.elapsedHours * 60 + e.elapsedMinutes;
  return k;
}

bool RideStore::SameRide(const Key& a, const Key& b) {
  if (a.date != b.date || a.startHour != b.startHour || a.amPm != b.amPm) return false;
  if (!Near(a.miles, b.miles)) return false;
  if (Near(a.rideSeconds, b.rideSeconds)) return true;
  // The same ride from a file without a timer: its time with stops matches instead.
  if (a.elapsedMinutes >= 0 && Near(a.elapsedMinutes, b.rideSeconds / 60.0)) return true;
  if (b.elapsedMinutes >= 0 && Near(b.elapsedMinutes, a.rideSeconds / 60.0)) return true;
  return false;
}

bool RideStore::IsLogged(const RideEntry& e) const {
  const Key k = KeyOf(e);
  return std::any_of(logged_.begin(), logged_.end(), [&](const Key& l) { return SameRide(l, k); });
}

size_t RideStore::Append(const std::vector<RideEntry>& rides) {
  forms::FormSession& s = s_->forms;
  if (static_cast<int>(rides.size()) > Room()) return 0;
  // The loaded indexes take a limited number of new keys: saved and loaded again before
  // they would overflow, so that every new record has its key.
  if (s.indexCapacity > 0 && s.recordCount + static_cast<int>(rides.size()) >= s.indexCapacity) {
    forms::SaveIndexes(s, s.recordCount);
    forms::LoadIndexes(s);
  }
  size_t written = 0;
  for (const RideEntry& e : rides) {
    Fill(s, e);
    const int r = s.recordCount + 1;
    s.record[1][0] = ' ';
    const int n = forms::FieldCount(s, 1);
    for (int f = 1; f <= n; ++f)
      if (forms::FieldWord(s, 1, f, forms::dw::kIndexed) != 0) forms::UpdateIndexKey(s, f, r);
    // The key put at entry r is past the count the indexes are saved with.
    if (!forms::WriteRecord(s, 1, r)) return written;
    s.indexesChanged = true;
    s.recordCount = r;
    logged_.push_back(KeyOf(e));
    ++written;
    added_ = true;
  }
  return written;
}

}  // namespace rideimport
