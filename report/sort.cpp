#include "report/sort.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "report/status.h"
#include "services/files.h"

namespace report {

namespace {

constexpr long kBlockRecords = 512;

// The key bytes of one record: key 1 then key 2, each at a fixed place.
struct KeyLayout {
  const FieldDef* f1 = nullptr;
  const FieldDef* f2 = nullptr;
  bool desc1 = false, desc2 = false;
  int width = 0;  // bytes per record
};

int KeyClass(int type) {
  if (IsIntegerType(type) || type == 12 || type == 15) return 1;
  if (type == 4) return 2;
  if (type == 5 || type == 10) return 3;
  return 0;
}

// Compares one key of two records: <0, 0, >0 in ascending order.
int CompareKey(const FieldDef& f, const uint8_t* a, const uint8_t* b) {
  switch (KeyClass(f.displayType)) {
    case 1: {
      int16_t x = static_cast<int16_t>(a[0] | (a[1] << 8));
      int16_t y = static_cast<int16_t>(b[0] | (b[1] << 8));
      return (x > y) - (x < y);
    }
    case 2: case 3: {
      FieldDef g = f;
      g.offset = 0;
      double x = FieldReal(g, {a, static_cast<size_t>(f.width)});
      double y = FieldReal(g, {b, static_cast<size_t>(f.width)});
      return (x > y) - (x < y);
    }
    default:
      return std::memcmp(a, b, f.width);
  }
}

struct KeyTable {
  KeyLayout layout;
  std::vector<uint8_t> bytes;  // width bytes per entry
  const uint8_t* At(int i) const { return bytes.data() + static_cast<size_t>(i) * layout.width; }
  // Whether entry i orders before entry j.
  bool Before(int i, int j) const {
    const uint8_t* a = At(i);
    const uint8_t* b = At(j);
    int c = CompareKey(*layout.f1, a, b);
    if (c != 0) return layout.desc1 ? c > 0 : c < 0;
    if (!layout.f2) return false;
    c = CompareKey(*layout.f2, a + layout.f1->width, b + layout.f1->width);
    return layout.desc2 ? c > 0 : c < 0;
  }
};

// Reads the keys of the records matches[first..first+n) in order into the table.
services::Result<void> ReadKeys(const services::RecordFile& file, const DataForm& form,
                                const std::vector<int>& matches, size_t first, size_t n,
                                KeyTable& keys) {
  const size_t len = form.recordLength;
  const long count = file.Count();
  keys.bytes.assign(n * keys.layout.width, 0);
  std::vector<uint8_t> block;
  long blockFirst = 0, blockCount = 0;
  for (size_t i = 0; i < n; ++i) {
    long r = matches[first + i];
    if (r < blockFirst || r >= blockFirst + blockCount) {
      blockFirst = r;
      blockCount = std::max<long>(1, std::min<long>(kBlockRecords, count - r + 1));
      block.resize(blockCount * len);
      if (!file.ReadMany(blockFirst, blockCount, block))
        return services::Fail(form.base + ".DAT cannot be read.");
    }
    std::span<const uint8_t> rec(block.data() + (r - blockFirst) * len, len);
    uint8_t* out = keys.bytes.data() + i * keys.layout.width;
    auto b1 = FieldBytes(*keys.layout.f1, rec);
    std::memcpy(out, b1.data(), b1.size());
    if (keys.layout.f2) {
      auto b2 = FieldBytes(*keys.layout.f2, rec);
      std::memcpy(out + keys.layout.f1->width, b2.data(), b2.size());
    }
  }
  return {};
}

std::string RunFileName(int run) { return "$QPass" + std::to_string(run) + ".Tmp"; }

void RemoveAtExit() { RemoveRunFiles(); }

}  // namespace

void RemoveRunFiles() {
  for (const std::string& name : services::MatchingFiles("$QPass*.Tmp"))
    ::unlink(name.c_str());
}

services::Result<void> SortMatches(const DataForm& form, SortKey key1, SortKey key2,
                                   std::vector<int>& matches, const SortOptions& options) {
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
  const int chunk = std::clamp(options.chunk, 1, kMaxChunk);

  const std::string name = form.base + ".DAT";
  services::RecordFile file;
  if (!file.Open(services::ResolveDosName(name), form.recordLength, true))
    return services::Fail(NotFoundMessage(name));

  auto sortRun = [&](size_t first, size_t n, int row, std::vector<int>& order) -> services::Result<void> {
    KeyTable keys{layout, {}};
    auto r = ReadKeys(file, form, matches, first, n, keys);
    if (!r) return r;
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    if (options.screen && layout.f2) WriteAt(row, 3, "Sorting second key . . .", 48);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys.Before(a, b); });
    return {};
  };

  if (options.screen) DrawStatusBox();
  if (count <= chunk) {
    if (options.screen) {
      WriteAt(2, 3, "Sorting" + Num(count) + " records in one pass . . .", 48);
      WriteAt(3, 3, "Sorting first key . . . ", 48);
    }
    std::vector<int> order;
    auto r = sortRun(0, count, 4, order);
    if (!r) return r;
    std::vector<int> sorted(count);
    for (int i = 0; i < count; ++i) sorted[i] = matches[order[i]];
    matches.swap(sorted);
    return {};
  }

  static bool registered = false;
  if (!registered) registered = std::atexit(RemoveAtExit) == 0;
  struct RunFilesGone {
    ~RunFilesGone() { RemoveRunFiles(); }
  } gone;
  const int runs = (count + chunk - 1) / chunk;
  if (options.screen) WriteAt(2, 3, "Sorting" + Num(count) + " records in" + Num(runs) + " passes", 48);
  for (int run = 1; run <= runs; ++run) {
    const size_t first = static_cast<size_t>(run - 1) * chunk;
    const size_t n = std::min<size_t>(chunk, count - first);
    if (options.screen) {
      WriteAt(3, 3, "Processing pass" + Num(run) + ". . .", 48);
      WriteAt(4, 3, "Sorting first key . . . ", 48);
    }
    std::vector<int> order;
    auto r = sortRun(first, n, 4, order);
    if (!r) return r;
    std::vector<int16_t> positions(n);
    for (size_t i = 0; i < n; ++i) positions[i] = static_cast<int16_t>(first + order[i] + 1);
    if (!services::SaveImage(RunFileName(run), services::BytesFromWords(positions)))
      return services::Fail(RunFileName(run) + " cannot be written.");
  }

  // The merge: one head per run, the best head taken for each output slot.
  struct Run {
    std::vector<int16_t> positions;
    size_t next = 0;
    std::vector<uint8_t> head;  // the key bytes of the head record
  };
  std::vector<Run> heads(runs);
  const size_t len = form.recordLength;
  std::vector<uint8_t> rec(len);
  auto readHead = [&](Run& run) -> bool {
    if (run.next >= run.positions.size()) return true;
    if (!file.Read(matches[run.positions[run.next] - 1], rec)) return false;
    run.head.assign(layout.width, 0);
    auto b1 = FieldBytes(*layout.f1, rec);
    std::memcpy(run.head.data(), b1.data(), b1.size());
    if (layout.f2) {
      auto b2 = FieldBytes(*layout.f2, rec);
      std::memcpy(run.head.data() + layout.f1->width, b2.data(), b2.size());
    }
    return true;
  };
  for (int run = 0; run < runs; ++run) {
    auto block = services::LoadImage(RunFileName(run + 1));
    if (!block) return services::Fail(NotFoundMessage(RunFileName(run + 1)));
    heads[run].positions = services::WordsFromBytes(*block);
    for (int16_t p : heads[run].positions)
      if (p < 1 || p > count) return services::Fail(RunFileName(run + 1) + " is damaged.");
    if (!readHead(heads[run])) return services::Fail(name + " cannot be read.");
  }
  KeyTable two{layout, std::vector<uint8_t>(2 * layout.width)};
  std::vector<int> sorted;
  sorted.reserve(count);
  for (int slot = 0; slot < count; ++slot) {
    int best = -1;
    for (int run = 0; run < runs; ++run) {
      Run& h = heads[run];
      if (h.next >= h.positions.size()) continue;
      if (best < 0) {
        best = run;
        continue;
      }
      std::memcpy(two.bytes.data(), h.head.data(), layout.width);
      std::memcpy(two.bytes.data() + layout.width, heads[best].head.data(), layout.width);
      if (two.Before(0, 1)) best = run;
    }
    if (best < 0) break;
    Run& b = heads[best];
    sorted.push_back(matches[b.positions[b.next] - 1]);
    ++b.next;
    if (!readHead(b)) return services::Fail(name + " cannot be read.");
  }
  matches.swap(sorted);
  return {};
}

}  // namespace report
