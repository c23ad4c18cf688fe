// Fuzz target: a TCX or GPX file of any content, read as both.
#include <cstddef>
#include <cstdint>
#include <string>

#include "import/xml_activities.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckRecording(rideimport::ReadTcx(text));
  CheckRecording(rideimport::ReadGpx(text));
  return 0;
}
