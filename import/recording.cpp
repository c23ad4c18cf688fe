#include "import/recording.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "import/fit_activities.h"
#include "import/xml_activities.h"

namespace rideimport {
namespace {

// No recording of a ride comes near this; a larger file is not read into memory.
constexpr std::streamoff kLargestFile = 256 << 20;

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

}  // namespace

Recording ReadRecordingFile(const std::string& path) {
  Recording rec;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    rec.error = "not a file";
    return rec;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    rec.error = std::string("cannot be read: ") + std::strerror(errno);
    return rec;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kLargestFile) {
    rec.error = "too large for a recording";
    return rec;
  }
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    rec.error = "cannot be read";
    return rec;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string kind = Extension(path);
  if (kind != "fit" && kind != "tcx" && kind != "gpx") {
    if (bytes.size() >= 12 && std::memcmp(bytes.data() + 8, ".FIT", 4) == 0) kind = "fit";
    else if (text.find("<TrainingCenterDatabase") != std::string_view::npos) kind = "tcx";
    else if (text.find("<gpx") != std::string_view::npos) kind = "gpx";
    else {
      rec.error = "not a recording this log reads (FIT, TCX or GPX)";
      return rec;
    }
  }
  if (kind == "fit") return ReadFit(bytes);
  if (kind == "tcx") return ReadTcx(text);
  return ReadGpx(text);
}

}  // namespace rideimport
