#include "mainlog/starting_lists.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "mainlog/record_writer.h"
#include "records/installed.h"
#include "services/files.h"

namespace mainlog {

namespace misc = records::misc;

std::vector<uint8_t> StartingListRecords() {
  const auto length = static_cast<size_t>(misc::kLength);
  std::vector<uint8_t> bytes(length * std::size(kStartingLists));
  for (size_t k = 0; k < std::size(kStartingLists); ++k) {
    records::MutableRecord r(std::span<uint8_t>(bytes).subspan(k * length, length));
    records::ClearRecord(misc::kLayout, r);
    r.SetText(misc::kMtype, kStartingLists[k].type);
    r.SetText(misc::kMweather, kStartingLists[k].weather);
    r.SetText(misc::kMdesc, kStartingLists[k].desc);
  }
  return bytes;
}

namespace {

std::string MiscFile() { return services::ResolveDosName(std::string(misc::kFile) + ".DAT"); }

}  // namespace

bool HoldsOnlyStartingLists() {
  const std::vector<uint8_t> lists = StartingListRecords();
  auto bytes = services::ReadWholeFile(MiscFile(), lists.size() + 1);
  return bytes && std::equal(bytes->begin(), bytes->end(), lists.begin(), lists.end(),
                             [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

services::Result<bool> WriteStartingLists() {
  // Any byte there (a list of the rider's own, or a damaged file the form will tell of) is
  // kept.
  if (services::FileSize(MiscFile()).value_or(0) > 0) return false;
  RecordWriter w(misc::kLayout);
  const std::vector<uint8_t> bytes = StartingListRecords();
  const auto length = static_cast<size_t>(misc::kLength);
  if (w.ok())
    for (size_t at = 0; at < bytes.size(); at += length)
      w.Put(std::span<const uint8_t>(bytes).subspan(at, length));
  if (auto finished = w.Finish(); !finished) return finished.failure();
  return true;
}

}  // namespace mainlog
