#include "report/sort.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "records/record_file.h"
#include "report/record_reader.h"
#include "report/status.h"
#include "services/files.h"

namespace report {

namespace {

constexpr long kBlockRecords = 512;
constexpr long kMergeBlockRecords = 32;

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

// Copies the key bytes of a record.
void CopyKeys(const KeyLayout& layout, std::span<const uint8_t> rec, uint8_t* out) {
  std::memset(out, 0, layout.width);
  auto b1 = FieldBytes(*layout.f1, rec);
  std::memcpy(out, b1.data(), b1.size());
  if (layout.f2) {
    auto b2 = FieldBytes(*layout.f2, rec);
    std::memcpy(out + layout.f1->width, b2.data(), b2.size());
  }
}

// Reads the keys of the records matches[first..first+n) in order into the table.
services::Result<void> ReadKeys(const records::RecordFile& file, const DataForm& form,
                                const std::vector<int>& matches, size_t first, size_t n,
                                KeyTable& keys) {
  keys.bytes.assign(n * keys.layout.width, 0);
  RecordReader reader(file, kBlockRecords);
  for (size_t i = 0; i < n; ++i) {
    std::span<const uint8_t> rec = reader.Get(matches[first + i]);
    if (rec.empty()) return services::Fail(form.base + ".DAT cannot be read.");
    CopyKeys(keys.layout, rec, keys.bytes.data() + i * keys.layout.width);
  }
  return {};
}

// Writes a run's positions as a memory-image file; a full disk is a failure, not a trap.
services::Result<void> WriteRunFile(const std::string& name, const std::vector<int16_t>& positions) {
  const std::vector<uint8_t> block = services::BytesFromWords(positions);
  const uint8_t header[7] = {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(block.size() & 0xFF),
                             static_cast<uint8_t>(block.size() >> 8)};
  std::FILE* f = std::fopen(name.c_str(), "wb");
  bool ok = f && std::fwrite(header, 1, 7, f) == 7 &&
            std::fwrite(block.data(), 1, block.size(), f) == block.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) return services::Fail(name + " cannot be written: the disk may be full.");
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
  records::RecordFile file;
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
    if (auto w = WriteRunFile(RunFileName(run), positions); !w) return w;
  }

  // The merge: one head per run, the best head taken for each output slot.
  // Each run reads its heads through a small block of its own: a run in near file order
  // (rides sorted by date) then costs a read per block, not per record.
  struct Run {
    std::vector<int16_t> positions;
    size_t next = 0;
    std::vector<uint8_t> head;  // the key bytes of the head record
    std::unique_ptr<RecordReader> reader;
  };
  std::vector<Run> heads(runs);
  auto readHead = [&](Run& run) -> bool {
    if (run.next >= run.positions.size()) return true;
    std::span<const uint8_t> rec = run.reader->Get(matches[run.positions[run.next] - 1]);
    if (rec.empty()) return false;
    run.head.resize(layout.width);
    CopyKeys(layout, rec, run.head.data());
    return true;
  };
  for (int run = 0; run < runs; ++run) {
    auto block = services::LoadImage(RunFileName(run + 1));
    if (!block) return services::Fail(NotFoundMessage(RunFileName(run + 1)));
    heads[run].positions = services::WordsFromBytes(*block);
    heads[run].reader = std::make_unique<RecordReader>(file, kMergeBlockRecords);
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
