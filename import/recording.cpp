#include "import/recording.h"

#include "import/fit_activities.h"
#include "import/xml_activities.h"

namespace rideimport {

Recording ReadRecording(const std::string& format, const std::vector<uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (format == "fit") return ReadFit(bytes);
  if (format == "tcx") return ReadTcx(text);
  if (format == "gpx") return ReadGpx(text);
  Recording rec;
  rec.error = "not a recording this log reads (FIT, TCX or GPX)";
  return rec;
}

Recording ReadRecordingInPlace(const std::string& format, std::vector<uint8_t>& bytes) {
  const std::span<char> text(reinterpret_cast<char*>(bytes.data()), bytes.size());
  if (format == "tcx") return ReadTcxInPlace(text);
  if (format == "gpx") return ReadGpxInPlace(text);
  return ReadRecording(format, bytes);
}

}  // namespace rideimport
