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

int KeyClass(int type) {
  if (IsIntegerType(type) || type == 12 || type == 15) return 1;
  if (type == 4) return 2;
  if (type == 5 || type == 10) return 3;
  return 0;
}

// The keys of every match, decoded once: a number for a numeric key, the stored characters
// for any other, so that each comparison of the sort is a comparison of values.
struct KeyTable {
  struct Key {
    const FieldDef* field = nullptr;
    bool descending = false;
    bool text = false;
    std::vector<double> numbers;  // by entry
    std::vector<uint8_t> bytes;   // by entry, field->width each
  };
  Key k1, k2;

  static int Compare(const Key& k, size_t a, size_t b) {
    if (!k.text) return (k.numbers[a] > k.numbers[b]) - (k.numbers[a] < k.numbers[b]);
    const size_t w = static_cast<size_t>(k.field->width);
    return std::memcmp(k.bytes.data() + a * w, k.bytes.data() + b * w, w);
  }
  // Whether entry a orders before entry b.
  bool Before(size_t a, size_t b) const {
    int c = Compare(k1, a, b);
    if (c != 0) return k1.descending ? c > 0 : c < 0;
    if (!k2.field) return false;
    c = Compare(k2, a, b);
    return k2.descending ? c > 0 : c < 0;
  }
};

void ReadKey(KeyTable::Key& k, const records::FileView& data, const std::vector<int>& matches) {
  const int cls = KeyClass(k.field->displayType);
  k.text = cls == 0;
  const size_t w = static_cast<size_t>(k.field->width);
  if (k.text) k.bytes.assign(matches.size() * w, 0);
  else k.numbers.resize(matches.size());
  for (size_t i = 0; i < matches.size(); ++i) {
    const std::span<const uint8_t> rec = data.Record(matches[i]).Bytes();
    if (cls == 1) k.numbers[i] = FieldInt(*k.field, rec);
    else if (cls != 0) k.numbers[i] = FieldReal(*k.field, rec);
    else {
      const std::string_view b = FieldBytes(*k.field, rec);
      std::memcpy(k.bytes.data() + i * w, b.data(), b.size());
    }
  }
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
std::vector<int> SortRun(const KeyTable& keys, size_t first, size_t n) {
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(first + i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys.Before(a, b); });
  return order;
}

// The merge: one head per run, the best head taken for each output slot (the earliest run
// on a tie, so the order is the one a single sort would give).
std::vector<int> MergeRuns(const KeyTable& keys, const std::vector<std::vector<int16_t>>& runs,
                           const std::vector<int>& matches) {
  std::vector<size_t> next(runs.size(), 0);
  std::vector<int> sorted;
  sorted.reserve(matches.size());
  for (size_t slot = 0; slot < matches.size(); ++slot) {
    int best = -1;
    for (size_t run = 0; run < runs.size(); ++run) {
      if (next[run] >= runs[run].size()) continue;
      if (best < 0 || keys.Before(runs[run][next[run]] - 1, runs[best][next[best]] - 1)) best = static_cast<int>(run);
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
  KeyTable keys;
  keys.k1.field = &form.fields[key1.field];
  keys.k1.descending = key1.descending;
  if (key2.field >= 1 && key2.field <= form.Count()) {
    keys.k2.field = &form.fields[key2.field];
    keys.k2.descending = key2.descending;
  }
  const int chunk = std::clamp(options.chunk, 1, kMaxChunk);
  const auto step = [&](int row, const std::string& text) {
    if (options.step) options.step(row, text);
  };
  ReadKey(keys.k1, data, matches);
  if (keys.k2.field) ReadKey(keys.k2, data, matches);

  if (count <= chunk) {
    step(2, "Sorting" + Num(count) + " records in one pass . . .");
    step(3, "Sorting first key . . . ");
    if (keys.k2.field) step(4, "Sorting second key . . .");
    std::vector<int> sorted(count);
    const std::vector<int> order = SortRun(keys, 0, count);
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
    if (keys.k2.field) step(4, "Sorting second key . . .");
    const std::vector<int> order = SortRun(keys, first, n);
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
  matches = MergeRuns(keys, heads, matches);
  return {};
}

}  // namespace report
