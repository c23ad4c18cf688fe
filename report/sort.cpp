#include "report/sort.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "report/status.h"
#include "services/files.h"

namespace report {

namespace {

// The key bytes of one record: key 1 then key 2, each at a fixed place, read back through
// the record codec with fields placed in the key bytes.
struct KeyLayout {
  const FieldDef* f1 = nullptr;
  const FieldDef* f2 = nullptr;
  records::Field k1, k2;  // the keys within the key bytes
  bool desc1 = false, desc2 = false;
  int width = 0;  // bytes per record
};

int KeyClass(int type) {
  if (IsIntegerType(type) || type == 12 || type == 15) return 1;
  if (type == 4) return 2;
  if (type == 5 || type == 10) return 3;
  return 0;
}

// Compares one key of two records' key bytes: <0, 0, >0 in ascending order.
int CompareKey(const FieldDef& f, const records::Field& k, records::RecordView a, records::RecordView b) {
  switch (KeyClass(f.displayType)) {
    case 1: {
      const int x = a.Int(k), y = b.Int(k);
      return (x > y) - (x < y);
    }
    case 2: case 3: {
      // A real narrower than a double holds a single, as the data form reads it.
      const bool single = f.displayType == 4 || f.width < 8;
      const double x = single ? a.Single(k) : a.Double(k);
      const double y = single ? b.Single(k) : b.Double(k);
      return (x > y) - (x < y);
    }
    default:
      return std::memcmp(a.Bytes().data() + k.offset, b.Bytes().data() + k.offset, f.width);
  }
}

// Whether the keys at a order before those at b.
bool Before(const KeyLayout& layout, const uint8_t* a, const uint8_t* b) {
  const size_t w = static_cast<size_t>(layout.width);
  const records::RecordView va({a, w}), vb({b, w});
  int c = CompareKey(*layout.f1, layout.k1, va, vb);
  if (c != 0) return layout.desc1 ? c > 0 : c < 0;
  if (!layout.f2) return false;
  c = CompareKey(*layout.f2, layout.k2, va, vb);
  return layout.desc2 ? c > 0 : c < 0;
}

// The key bytes of every match, in match-list order.
std::vector<uint8_t> ReadKeys(const KeyLayout& layout, const records::FileView& data,
                              const std::vector<int>& matches) {
  std::vector<uint8_t> keys(matches.size() * layout.width, 0);
  for (size_t i = 0; i < matches.size(); ++i) {
    const std::span<const uint8_t> rec = data.Record(matches[i]).Bytes();
    uint8_t* out = keys.data() + i * layout.width;
    const std::string_view b1 = FieldBytes(*layout.f1, rec);
    std::memcpy(out, b1.data(), b1.size());
    if (layout.f2) {
      const std::string_view b2 = FieldBytes(*layout.f2, rec);
      std::memcpy(out + layout.f1->width, b2.data(), b2.size());
    }
  }
  return keys;
}

std::string RunFileName(int run) { return "$QPass" + std::to_string(run) + ".Tmp"; }

// The run files of one sort: each made new (never through a link or over a file that is
// there), and all removed when the sort ends, whichever way it ends.
class RunFiles {
 public:
  RunFiles() = default;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() {
    for (const std::string& name : made_) ::unlink(name.c_str());
  }

  // Writes a run's positions as a memory-image file; a full disk is a failure, not a trap.
  services::Result<void> Write(int run, const std::vector<int16_t>& positions) {
    const std::string name = RunFileName(run);
    const std::vector<uint8_t> block = services::BytesFromWords(positions);
    const uint8_t header[7] = {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(block.size() & 0xFF),
                               static_cast<uint8_t>(block.size() >> 8)};
    ::unlink(name.c_str());  // one left by a run that was killed
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return services::Fail(name + " cannot be made: " + std::strerror(errno));
    made_.push_back(name);
    std::vector<uint8_t> bytes(header, header + 7);
    bytes.insert(bytes.end(), block.begin(), block.end());
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (::close(fd) != 0 || !ok) return services::Fail(name + " cannot be written: the disk may be full.");
    return {};
  }

  services::Result<std::vector<int16_t>> Read(int run, int count) const {
    auto block = services::LoadImage(RunFileName(run));
    if (!block) return services::Fail(NotFoundMessage(RunFileName(run)));
    std::vector<int16_t> positions = services::WordsFromBytes(*block);
    for (int16_t p : positions)
      if (p < 1 || p > count) return services::Fail(RunFileName(run) + " is damaged.");
    return positions;
  }

 private:
  std::vector<std::string> made_;
};

// The order of entries [first, first + n) of the key table, stable.
std::vector<int> SortRun(const KeyLayout& layout, const std::vector<uint8_t>& keys, size_t first,
                         size_t n) {
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(first + i);
  const uint8_t* base = keys.data();
  const size_t w = layout.width;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Before(layout, base + a * w, base + b * w); });
  return order;
}

// The merge: one head per run, the best head taken for each output slot (the earliest run
// on a tie, so the order is the one a single sort would give).
std::vector<int> MergeRuns(const KeyLayout& layout, const std::vector<uint8_t>& keys,
                           const std::vector<std::vector<int16_t>>& runs, const std::vector<int>& matches) {
  const size_t w = layout.width;
  std::vector<size_t> next(runs.size(), 0);
  std::vector<int> sorted;
  sorted.reserve(matches.size());
  for (size_t slot = 0; slot < matches.size(); ++slot) {
    int best = -1;
    for (size_t run = 0; run < runs.size(); ++run) {
      if (next[run] >= runs[run].size()) continue;
      if (best < 0 || Before(layout, keys.data() + (runs[run][next[run]] - 1) * w,
                             keys.data() + (runs[best][next[best]] - 1) * w))
        best = static_cast<int>(run);
    }
    if (best < 0) break;
    sorted.push_back(matches[runs[best][next[best]++] - 1]);
  }
  return sorted;
}

}  // namespace

services::Result<void> SortMatches(const DataForm& form, const records::FileView& data, SortKey key1,
                                   SortKey key2, std::vector<int>& matches,
                                   const SortOptions& options) {
  const int count = static_cast<int>(matches.size());
  if (count < 2 || key1.field < 1 || key1.field > form.Count()) return {};
  KeyLayout layout;
  layout.f1 = &form.fields[key1.field];
  layout.desc1 = key1.descending;
  if (key2.field >= 1 && key2.field <= form.Count()) {
    layout.f2 = &form.fields[key2.field];
    layout.desc2 = key2.descending;
  }
  layout.width = layout.f1->width + (layout.f2 ? layout.f2->width : 0);
  layout.k1 = layout.f1->codec;
  layout.k1.offset = 0;
  if (layout.f2) {
    layout.k2 = layout.f2->codec;
    layout.k2.offset = layout.f1->width;
  }
  const int chunk = std::clamp(options.chunk, 1, kMaxChunk);
  const auto step = [&](int row, const std::string& text) {
    if (options.step) options.step(row, text);
  };
  const std::vector<uint8_t> keys = ReadKeys(layout, data, matches);

  if (count <= chunk) {
    step(2, "Sorting" + Num(count) + " records in one pass . . .");
    step(3, "Sorting first key . . . ");
    if (layout.f2) step(4, "Sorting second key . . .");
    std::vector<int> sorted(count);
    const std::vector<int> order = SortRun(layout, keys, 0, count);
    for (int i = 0; i < count; ++i) sorted[i] = matches[order[i]];
    matches.swap(sorted);
    return {};
  }

  RunFiles files;
  const int runs = (count + chunk - 1) / chunk;
  step(2, "Sorting" + Num(count) + " records in" + Num(runs) + " passes");
  for (int run = 1; run <= runs; ++run) {
    const size_t first = static_cast<size_t>(run - 1) * chunk;
    const size_t n = std::min<size_t>(chunk, count - first);
    step(3, "Processing pass" + Num(run) + ". . .");
    step(4, "Sorting first key . . . ");
    if (layout.f2) step(4, "Sorting second key . . .");
    const std::vector<int> order = SortRun(layout, keys, first, n);
    std::vector<int16_t> positions(n);
    for (size_t i = 0; i < n; ++i) positions[i] = static_cast<int16_t>(order[i] + 1);
    if (auto w = files.Write(run, positions); !w) return w;
  }
  std::vector<std::vector<int16_t>> heads(runs);
  for (int run = 0; run < runs; ++run) {
    auto positions = files.Read(run + 1, count);
    if (!positions) return positions.failure();
    heads[run] = std::move(*positions);
  }
  matches = MergeRuns(layout, keys, heads, matches);
  return {};
}

}  // namespace report
