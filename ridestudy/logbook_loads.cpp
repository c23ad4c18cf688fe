#include "ridestudy/logbook_loads.h"

#include "records/installed.h"
#include "services/calendar.h"

namespace ridestudy {

RideLoad LoadOfRide(const records::RecordView& v, const Thresholds& thresholds,
                    const RecordingShelf* shelf) {
  const RideFields fields = ReadRideFields(v);
  std::optional<LoadFigures> figures;
  if (shelf) {
    const RideKey key = KeyOfRide(v);
    if (shelf->Has(key)) {
      figures = shelf->KeptFigures(key);
      if (!figures)
        if (auto track = shelf->Read(key)) figures = LoadFiguresOf(MakeSecondGrid(*track));
    }
  }
  return WorkOutLoad(fields, thresholds.On(fields.serial), figures ? &*figures : nullptr);
}

std::vector<LoggedLoad> LoadsOfRides(const records::FileView& rides, const Thresholds& thresholds,
                                     const RecordingShelf* shelf) {
  std::vector<LoggedLoad> out;
  out.reserve(static_cast<size_t>(rides.Count()));
  for (long r = 1; r <= rides.Count(); ++r) {
    const records::RecordView v = rides.Record(r);
    if (v.Deleted() || !v.HasDate(records::ride::kRdate)) continue;
    out.push_back({r, v.Int(records::ride::kRdate), LoadOfRide(v, thresholds, shelf)});
  }
  return out;
}

std::vector<DatedLoad> DatedLoads(const std::vector<LoggedLoad>& loads) {
  std::vector<DatedLoad> out;
  out.reserve(loads.size());
  for (const LoggedLoad& l : loads)
    if (l.load.load > 0) out.push_back({l.serial, l.load.load});
  return out;
}

}  // namespace ridestudy
