#include "gearcalc/wide_cogs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "records/codec.h"
#include "records/record_file.h"
#include "services/files.h"

namespace gearcalc {

namespace {

std::vector<uint8_t> Encode(const WideCogs& cogs) {
  std::vector<uint8_t> rec(kWideCogsRecordLength, 0);
  rec[0] = ' ';
  for (int k = 0; k < kWideCogs; ++k)
    records::EncodeInt16(rec.data() + 1 + 2 * k,
                         static_cast<int16_t>(std::clamp(cogs[static_cast<size_t>(k)], -32768, 32767)));
  return rec;
}

}  // namespace

services::Result<WideCogs> ReadWideCogs(int r) {
  WideCogs cogs{};
  if (r < 1 || !services::FileExists(kWideCogsFile)) return cogs;
  records::RecordFile file;
  if (auto opened = file.Open(kWideCogsFile, kWideCogsRecordLength, true); !opened)
    return opened.failure();
  if (r > file.Count()) return cogs;
  std::vector<uint8_t> rec(kWideCogsRecordLength, 0);
  if (auto read = file.Read(r, rec); !read) return read.failure();
  for (int k = 0; k < kWideCogs; ++k)
    cogs[static_cast<size_t>(k)] = records::DecodeInt16(rec.data() + 1 + 2 * k);
  return cogs;
}

services::Result<void> WriteWideCogs(int r, const WideCogs& cogs) {
  if (r < 1) return {};
  const bool none = std::all_of(cogs.begin(), cogs.end(), [](int t) { return t == 0; });
  if (none && !services::FileExists(kWideCogsFile)) return {};
  records::RecordFile file;
  if (auto opened = file.Open(kWideCogsFile, kWideCogsRecordLength); !opened)
    return opened.failure();
  if (none && r > file.Count()) return {};
  const std::vector<uint8_t> blank = Encode(WideCogs{});
  while (file.Count() < r - 1)
    if (auto added = file.Append(blank); !added) return added.failure();
  if (auto written = file.Write(r, Encode(cogs)); !written) return written.failure();
  return file.Flush();
}

}  // namespace gearcalc
