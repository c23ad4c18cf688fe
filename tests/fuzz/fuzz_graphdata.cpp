// Fuzz target: the graph compiler's readers. The first byte chooses the input's kind: a
// graph definition file (every record read as vllogg reads it, or mkdata's dump compiling
// back to the same bytes when it compiles at all), or a summary file whose lines are matched
// with every installed key text and measure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphdata/definition.h"
#include "graphdata/graphs.h"
#include "graphdata/summary_file.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/formats.h"

namespace {

void Definitions(std::span<const uint8_t> bytes) {
  const size_t length = graphdata::kDefinitionRecordLength;
  for (size_t at = 0; at < bytes.size(); at += length) {
    auto d = graphdata::DefinitionFromRecord(bytes.subspan(at, std::min(length, bytes.size() - at)));
    if (d) {
      (void)graphdata::PeriodKindOf(*d);
      if (d->keyText.size() > 30 || d->titlePrefix.size() > 20) std::abort();
    }
  }
}

void DumpAndCompile(std::span<const uint8_t> bytes) {
  if (bytes.size() > 1024) return;
  const std::string text = mkdata::DumpDta(bytes);
  std::vector<uint8_t> back;
  try {
    back = mkdata::CompileDta(text);
  } catch (const mkdata::Error&) {
    return;  // a blank key text or no whole record: refused, as it should be
  }
  if (back != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();
}

void Summary(std::string_view text) {
  std::vector<std::string> lines = mkdata::SplitLines(text);
  for (const char* key : {"All Rides", "Bike=", "Ride Type=", "Avg. Speed", "Heart Zone %", ""})
    for (const graphdata::Measure* m : {&graphdata::kMiles, &graphdata::kRides, &graphdata::kAvgSpeed})
      for (bool goalLine : {false, true})
        for (const auto& match : graphdata::MatchSummaryLines(lines, key, *m, goalLine))
          if (match.item.size() > 9) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) Summary(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  else if (data[0] & 2) DumpAndCompile(rest);
  else Definitions(rest);
  return 0;
}
