#include "import/kept_shelf.h"

#include "import/kept_recordings.h"

namespace rideimport {
namespace {

class KeptShelf : public ridestudy::RecordingShelf {
 public:
  explicit KeptShelf(rideimport::KeptRecordings kept) : kept_(std::move(kept)) {}
  bool Has(const ridestudy::RideKey& ride) const override { return kept_.Has(ride); }
  services::Result<ridestudy::Track> Read(const ridestudy::RideKey& ride) const override {
    return kept_.Read(ride);
  }
  std::optional<ridestudy::LoadFigures> KeptFigures(const ridestudy::RideKey& ride) const override {
    return kept_.FiguresOf(ride);
  }

 private:
  rideimport::KeptRecordings kept_;
};

}  // namespace

services::Result<std::unique_ptr<ridestudy::RecordingShelf>> OpenKeptShelf() {
  auto kept = rideimport::KeptRecordings::Load();
  if (!kept) return kept.failure();
  if (kept->size() == 0) return std::unique_ptr<ridestudy::RecordingShelf>();
  return std::unique_ptr<ridestudy::RecordingShelf>(std::make_unique<KeptShelf>(std::move(*kept)));
}

}  // namespace rideimport
