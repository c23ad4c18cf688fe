// Index files: loading into the five slots, rebuilding, key upkeep, saving and seeking.
#include "forms/index.h"

#include <algorithm>
#include <cctype>

#include "services/files.h"
#include "services/logbook_lock.h"
#include "console/screen.h"

namespace forms {
namespace {

// The entries the session may still hold. A real-mode machine measured its free memory
// here; our limit is the 16-bit entry position, so an index never grows past 32767.
int Room() { return kIndexEntryLimit; }

void LoadingMessage() {
  console::Locate(25, 2);
  console::PrintColored(
      "                 Loading Index Files.  Please Stand By...                     ", 112);
  console::Locate(25, 65);
}

}  // namespace

int16_t TextKey(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  auto keyChar = [&](size_t k) -> int {
    if (k >= text.size()) return ' ';
    int c = static_cast<unsigned char>(text[k]);
    if (c < ' ' || c > 'z') return ' ';
    if (c >= 'a' && c <= 'z') c -= 32;
    return c;
  };
  return static_cast<int16_t>(256 * keyChar(i + 1) + keyChar(i));
}

int16_t IndexKey(const FormSession& s, int f, int slot) {
  int type = DisplayType(s, slot, f);
  if (IsTextKind(type)) return TextKey(CellText(s, f, slot));
  return static_cast<int16_t>(CellInt(s, f, slot));
}

std::string IndexFileName(const FormTables& s, int column, int f) {
  std::string name = FieldName(s, column, f);
  return SafeBaseName(name) ? name + ".NDX" : std::string();
}

int IndexSlotOf(const LoadedIndexes& s, int id) {
  if (id == 0) return 0;
  for (int k = 1; k <= kSlots; ++k)
    if (s.indexes[k].id == id) return k;
  return 0;
}

std::vector<int16_t> RebuildIndex(FormSession& s, int f, std::string_view fileName, int count) {
  count = std::clamp(count, 0, kIndexEntryLimit - 1);
  std::vector<int16_t> work(count + 2, 0);
  if (count > 2) (void)ShowGeneralScreen(s, "STAND-BY");
  const int len = RecordLength(s, 1);
  constexpr int kChunk = 256;
  std::vector<uint8_t> block;
  for (int first = 1; first <= count; first += kChunk) {
    int n = std::min(kChunk, count - first + 1);
    block.assign(static_cast<size_t>(n) * len, 0);
    if (!s.file[1].ReadMany(first, n, block)) break;
    for (int i = 0; i < n; ++i) {
      std::copy_n(block.begin() + static_cast<long>(i) * len, len, s.record[1].begin());
      work[first + i] = IndexKey(s, f, 1);
    }
  }
  auto bytes = services::BytesFromWords(std::span<const int16_t>(work.data(), count + 1));
  services::SaveImageAtomically(fileName, bytes);
  return work;
}

void LoadIndexes(FormSession& s) {
  for (auto& slot : s.indexes) slot = IndexSlot{};
  s.indexCapacity = 0;
  const int n = FieldCount(s, 1);
  const int count = s.recordCount;
  // A session that changed the file and never saved its indexes: none of them can be trusted.
  const bool leftChanging = services::FileLeftChanging(s.fileName[1]);
  int met = 0;
  bool pending = false;
  int f = 1;
  while (f <= n) {
    FieldInfoData info = FieldInfo(s, f);
    const bool own = FieldWord(s, 1, f, dw::kIndexed) != 0;
    const bool lookFlag = info.lookup && info.lookupIndexed &&
                          FieldWord(s, info.slot, FieldWord(s, 1, f, dw::kLookField),
                                    dw::kIndexed) != 0;
    if (own || (!pending && lookFlag)) {
      LoadingMessage();
      ++met;
      int g, column;
      if (!pending && lookFlag) {
        g = FieldWord(s, 1, f, dw::kLookField);
        column = info.slot;
        pending = true;
      } else {
        g = f;
        column = 1;
        pending = false;
      }
      std::string name = IndexFileName(s, column, g);
      // Past what an index file holds, the session goes without it (OpenForm has said so).
      if (column == 1 && count > kIndexFileEntries) {
        s.form[column][20 * g + dw::kIndexed] = 0;
        --met;
        name.clear();
      }
      std::vector<int16_t> rebuilt;
      bool present = !name.empty() && services::FileExists(name);
      if (!present && !name.empty() && column == 1 && Room() >= count + 1) {
        rebuilt = RebuildIndex(s, f, name, count);
        present = true;
      }
      if (present) {
        std::vector<int16_t> words;
        if (rebuilt.empty()) {
          auto block = services::LoadImage(name);
          if (block) words = services::WordsFromBytes(*block);
        } else {
          words.assign(rebuilt.begin(), rebuilt.begin() + count + 1);
        }
        const long size = services::FileSize(name).value_or(0);
        long fromLength = size >= 8 ? (size - 8) / 2 : -1;
        long entries = std::min<long>(fromLength, static_cast<long>(words.size()) - 1);
        if (column == 1 && (entries != count || leftChanging)) entries = -1;  // out of step: rebuild below
        if (column != 1) entries = std::max<long>(entries, 0);
        if (Room() < entries + 1) {
          s.form[column][20 * g + dw::kIndexed] = 0;  // dropped for this session
          --met;
        } else {
          long upper;
          if (column == 1) {
            if (entries != count || leftChanging) {
              words = RebuildIndex(s, f, name, count);
              words.resize(count + 1);
              entries = count;
            }
            upper = Room() >= count + 501 ? entries + 500 : Room();
            s.indexCapacity = static_cast<int>(upper);
          } else {
            upper = entries;
          }
          const int id = column == 1 ? f : n * column + g;
          if (met <= kSlots) {
            IndexSlot& slot = s.indexes[met];
            slot.entries.assign(upper + 1, 0);
            std::copy_n(words.begin(), std::min<long>(words.size(), upper + 1),
                        slot.entries.begin());
            slot.entries[0] = 0;
            slot.id = id;
          }
        }
      }
    } else {
      pending = false;
    }
    if (!pending) ++f;
  }
  console::SetColour(7, 0);
  console::ClearScreen();
}

bool SaveIndex(FormSession& s, int k, int id, int count) {
  const int n = FieldCount(s, 1);
  if (count < 2 || id < 1 || id > n || k < 1 || k > kSlots) return false;
  auto& e = s.indexes[k].entries;
  std::vector<int16_t> out(count + 1, 0);
  std::copy_n(e.begin(), std::min<size_t>(e.size(), out.size()), out.begin());
  out[0] = 0;
  const std::string name = IndexFileName(s, 1, id);
  if (name.empty()) return false;
  return services::SaveImageAtomically(name, services::BytesFromWords(out));
}

bool SaveIndexes(FormSession& s, int count) {
  bool saved = true;
  for (int k = 1; k <= kSlots; ++k)
    if (s.indexes[k].id != 0 && count >= 2 && !SaveIndex(s, k, s.indexes[k].id, count)) saved = false;
  return saved;
}

int SeekIndex(const LoadedIndexes& s, int k, int key, int mode, int direction, int count, int& r) {
  if (k < 1 || k > kSlots || s.indexes[k].id == 0) {
    r = 0;
    return 0;
  }
  const auto& e = s.indexes[k].entries;
  const long size = static_cast<long>(e.size());
  for (long p = r; p >= 1 && p <= count; p += direction) {
    // Records beyond a look-up index's entries have no key: they stay candidates.
    if (p >= size) {
      r = static_cast<int>(p);
      return r;
    }
    int v = e[p];
    bool hit = mode == 0 ? v == key : mode > 0 ? v >= key : v <= key;
    if (hit) {
      r = static_cast<int>(p);
      return r;
    }
  }
  r = 0;
  return 0;
}

void UpdateIndexKey(FormSession& s, int f, int r) {
  int k = IndexSlotOf(s, f);
  if (k == 0 || r < 1) return;
  auto& e = s.indexes[k].entries;
  if (static_cast<size_t>(r) < e.size()) e[r] = IndexKey(s, f, 1);
}

}  // namespace forms
