#include "import/ride_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/cp437.h"
#include "forms/forms.h"
#include "import/nearest_cp437.h"
#include "forms/index.h"
#include "records/installed.h"
#include "records/layout.h"
#include "records/record_file.h"
#include "records/ride_arithmetic.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/logbook_lock.h"
#include "services/stderr_report.h"
#include "services/text.h"

namespace rideimport {
namespace {

void SetInt(const records::MutableRecord& m, const records::Field& f, std::optional<int> v) {
  if (v) m.SetInt(f, *v);
}

// A value as the form stores it: a single rounded to the field's decimals.
double Rounded(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// The record of a ride, as the ride form stores a typed one; bike and type are record
// numbers of the look-up files, 0 for none.
void Fill(const records::MutableRecord& m, const RideEntry& e, int bike, int type) {
  using namespace records::ride;
  records::ClearRecord(kLayout, m);
  if (bike > 0) m.SetInt(kRbike, bike);
  if (type > 0) m.SetInt(kRtype, type);
  m.SetInt(kRdate, services::DateToSerial(e.date));
  m.SetInt(kHours, e.hours);
  m.SetInt(kMinutes, e.minutes);
  m.SetInt(kSeconds, e.seconds);
  m.SetInt(kStarthr, e.startHour);
  m.SetChar(kAmpm, e.amPm);
  const double miles = Rounded(e.miles.value_or(0), 2);
  if (e.miles) m.SetSingle(kMiles, miles);
  // The average speed and weekday as the form works them out for a typed ride.
  m.SetSingle(kAvgspeed, Rounded(records::AverageSpeed(e.hours, e.minutes, e.seconds, miles), 1));
  m.SetInt(kWeekday, records::RideWeekday(e.date));
  if (e.maxSpeed) m.SetSingle(kMaxspeed, Rounded(*e.maxSpeed, 1));
  SetInt(m, kClimbed, e.climbed);
  SetInt(m, kDescent, e.descent);
  SetInt(m, kElevmax, e.highPoint);
  SetInt(m, kMaxhr, e.maxHr);
  SetInt(m, kAvghr, e.avgHr);
  SetInt(m, kCadence, e.cadence);
  SetInt(m, kMaxcad, e.maxCadence);
  SetInt(m, kCalories, e.calories);
  SetInt(m, kMaxpower, e.maxPower);
  SetInt(m, kAvgpower, e.avgPower);
  SetInt(m, kLaps, e.laps);
  SetInt(m, kKjoules, e.kilojoules);
  if (e.zoneSeconds) {
    const records::Field zones[3][3] = {{kZ1hours, kZ1min, kZ1sec}, {kZ2hours, kZ2min, kZ2sec}, {kZ3hours, kZ3min, kZ3sec}};
    for (int z = 0; z < 3; ++z) {
      const int t = (*e.zoneSeconds)[z];
      m.SetInt(zones[z][0], t / 3600);
      m.SetInt(zones[z][1], t / 60 % 60);
      m.SetInt(zones[z][2], t % 60);
    }
  }
  if (e.haveElapsed) {
    m.SetInt(kElapsedh, e.elapsedHours);
    m.SetInt(kElapsedm, e.elapsedMinutes);
  }
  if (e.indoor) m.SetChar(kIndoor, *e.indoor ? 'Y' : 'N');
  const records::Field notes[3] = {kNote1, kNote2, kNote3};
  for (int n = 0; n < 3; ++n) m.SetText(notes[n], NearestCp437(e.notes[n]));
  m.SetStatus(records::kStored);
}

RideStore::Key KeyOfRecord(const records::RecordView& v) {
  using namespace records::ride;
  RideStore::Key k;
  k.date = v.Int(kRdate);
  k.startHour = v.Int(kStarthr);
  k.amPm = v.Char(kAmpm);
  k.miles = v.Single(kMiles);
  k.rideSeconds = v.Int(kHours) * 3600 + v.Int(kMinutes) * 60 + v.Int(kSeconds);
  const int eh = v.Int(kElapsedh), em = v.Int(kElapsedm);
  if (eh != 0 || em != 0) k.elapsedMinutes = eh * 60 + em;
  return k;
}

// Whether the logbook's ride form lays its records out as the import writes them.
bool TheRideForm() {
  const services::Result<records::Layout> layout = records::LoadLayout(records::ride::kFile);
  if (!layout || layout->length != records::ride::kLength) return false;
  return std::equal(layout->fields.begin(), layout->fields.end(), std::begin(records::ride::kFields),
                    std::end(records::ride::kFields));
}

// A name as the look-up lists compare them: without blanks around it, in small letters,
// a training type's leading "!" left out.
std::string NameKey(std::string_view name) {
  std::string t = services::Lower(services::Trim(std::string(name)));
  if (t.starts_with("!")) t.erase(0, 1);
  return t;
}

}  // namespace

struct RideStore::Session {
  forms::FormSession forms;
  bool indexesLoaded = false;  // only then are the ride file and its indexes in step at the end
};

RideRef RefOf(const RideKey& k) {
  return {.dateSerial = k.date, .startHour = k.startHour, .amPm = k.amPm, .miles = k.miles,
          .rideSeconds = k.rideSeconds};
}

RideStore::RideStore() : s_(std::make_unique<Session>()) {}
RideStore::~RideStore() { Close(); }

services::Result<void> RideStore::Open(const KeptRecordings* kept) {
  forms::FormSession& s = s_->forms;
  existing_ = services::MatchingFiles("*");
  if (!services::FileExists("RIDE.FRM")) return services::Fail("this logbook has no ride form (RIDE.FRM)");
  auto opened = forms::OpenForm(s, "RIDE");
  if (!opened) return opened.failure();
  // A new record would have to go over an unfinished one that could not be set aside.
  if (s.file[1].PartialBytes() > 0) return services::Fail(opened->notice);
  if (!opened->setAside.empty()) (void)services::ReportToStderr("vltrlog", opened->notice);
  if (!TheRideForm())
    return services::Fail("RIDE.FRM is not the ride form that vltrlog --import writes rides for: "
                          "copy the installed one into the logbook (vltrlog --init .)");
  services::Result<records::FileView> rides = s.file[1].ReadAll();
  if (!rides) return rides.failure();
  forms::LoadIndexes(s);
  s_->indexesLoaded = true;
  for (long r = 1; r <= rides->Count(); ++r)
    if (const records::RecordView v = rides->Record(r); !v.Deleted()) {
      logged_.push_back(KeyOfRecord(v));
      // Where its recording is kept, the ride's start is known in UTC too.
      if (kept) logged_.back().startUtc = kept->StartOf(RefOf(logged_.back()));
    }

  // The bikes by name, and the ride type of commutes, for the rides an export's list names.
  if (services::FileExists("BIKE.DAT"))
    if (auto bikes = records::ReadWholeFile("BIKE.DAT", records::bike::kLength))
      for (long r = 1; r <= bikes->Count(); ++r)
        if (const records::RecordView v = bikes->Record(r); !v.Deleted())
          bikes_.emplace(NameKey(console::Cp437ToUtf8(v.TrimmedText(records::bike::kBikename))), static_cast<int>(r));
  if (services::FileExists("MISC.DAT"))
    if (auto misc = records::ReadWholeFile("MISC.DAT", records::misc::kLength))
      for (long r = 1; r <= misc->Count(); ++r)
        if (const records::RecordView v = misc->Record(r); !v.Deleted()) {
          const std::string type = NameKey(console::Cp437ToUtf8(v.TrimmedText(records::misc::kMtype)));
          if (!type.empty()) rideTypes_.emplace(type, static_cast<int>(r));
        }
  if (const auto commute = rideTypes_.find("commute"); commute != rideTypes_.end()) commuteType_ = commute->second;

  // The rider's heart rates, when the Personal File holds them.
  if (services::FileExists("SYSTEM.DAT")) {
    using namespace records::personal;
    services::Result<records::FileView> system = records::ReadWholeFile("SYSTEM.DAT", kLength);
    if (system && system->Count() >= 1 && !system->Record(1).Deleted())
      zones_ = ZonesOf(system->Record(1).Int(kSthreshr), system->Record(1).Int(kSmaxhr));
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
    if (kind == ".NDX" || (kind == ".DAT" && services::FileSize(f).value_or(-1) == 0)) std::remove(f.c_str());
  }
  s.name.clear();
}

int RideStore::Room() const { return std::max(0, forms::kFullFileRecords - s_->forms.recordCount); }

RideStore::Key RideStore::KeyOf(const RideEntry& e) {
  Key k;
  k.date = services::DateToSerial(e.date);
  k.startHour = e.startHour;
  k.amPm = e.amPm;
  k.miles = static_cast<float>(Rounded(e.miles.value_or(0), 2));
  k.rideSeconds = e.hours * 3600 + e.minutes * 60 + e.seconds;
  if (e.haveElapsed) k.elapsedMinutes = e.elapsedHours * 60 + e.elapsedMinutes;
  k.startUtc = e.startUtc;
  return k;
}

const RideKey* RideStore::Logged(const RideEntry& e) const {
  const Key k = KeyOf(e);
  const auto found = std::find_if(logged_.begin(), logged_.end(), [&](const Key& l) { return SameRide(l, k); });
  return found == logged_.end() ? nullptr : &*found;
}

// The look-up list's ride type for what the export's list says: its commute, else the
// type of the list's name with " Ride" left off ("Gravel Ride" is the log's "Gravel"), a
// virtual ride the log's indoor one; none where the log has no such type.
int RideStore::TypeOf(const RideEntry& e) const {
  if (e.commute) return commuteType_;
  std::string said = NameKey(e.rideType);
  if (said.ends_with(" ride")) said.erase(said.size() - 5);
  if (said.empty() || said == "ride") return 0;
  for (const std::string& name : {said, said == "virtual" ? std::string("indoor") : std::string()})
    if (const auto found = rideTypes_.find(name); !name.empty() && found != rideTypes_.end()) return found->second;
  return 0;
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
    int bike = 0;
    if (!e.bike.empty()) {
      services::Result<int> found = BikeNumber(e.bike);
      if (!found) {
        writeFailure_ = found.message();
        return written;
      }
      bike = *found;
    }
    Fill(records::MutableRecord(s.record[1]), e, bike, TypeOf(e));
    const int r = s.recordCount + 1;
    const int n = forms::FieldCount(s, 1);
    for (int f = 1; f <= n; ++f)
      if (forms::FieldWord(s, 1, f, forms::dw::kIndexed) != 0) forms::UpdateIndexKey(s, f, r);
    // The key put at entry r is past the count the indexes are saved with.
    if (services::Result<void> done = forms::WriteRecord(s, 1, r); !done) {
      writeFailure_ = done.message();
      return written;
    }
    s.indexesChanged = true;
    s.recordCount = r;
    logged_.push_back(KeyOf(e));
    ++written;
    added_ = true;
  }
  return written;
}

services::Result<int> RideStore::BikeNumber(const std::string& name) {
  const std::string key = NameKey(name);
  if (auto it = bikes_.find(key); it != bikes_.end()) return it->second;
  // A bike the log does not know yet: added to the bike file as a typed one would be.
  forms::FormSession b;
  if (auto opened = forms::OpenForm(b, records::bike::kFile); !opened) return opened.failure();
  forms::LoadIndexes(b);
  const int r = b.recordCount + 1;
  const records::MutableRecord m(b.record[1]);
  records::ClearRecord(records::bike::kLayout, m);
  m.SetText(records::bike::kBikename, NearestCp437(services::Trim(name)));
  m.SetStatus(records::kStored);
  for (int f = 1; f <= forms::FieldCount(b, 1); ++f)
    if (forms::FieldWord(b, 1, f, forms::dw::kIndexed) != 0) forms::UpdateIndexKey(b, f, r);
  services::Result<void> done = forms::WriteRecord(b, 1, r);
  if (done) {
    b.recordCount = r;
    if (forms::SaveIndexes(b, r) && b.file[1].Flush()) services::MarkFileSettled(b.fileName[1]);
  }
  forms::CloseForm(b);
  if (!done) return done.failure();
  bikes_.emplace(key, r);
  return r;
}

}  // namespace rideimport
