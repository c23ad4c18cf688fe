/*
 * Scans the data file in record order and collects the numbers of the records that meet the
 * criteria. ChooseIndex may supply an index that rules records out before their bytes are looked
 * at; what it admits is still tested in full by CriterionHolds. Within an alternative all the
 * active fields must hold, and one alternative that holds is enough. The progress callbacks run on
 * the scan's own path, and the tick can end it early.
 */
#include "report/select.h"

#include <algorithm>
#include <optional>

#include "forms/index.h"
#include "services/files.h"

namespace report {

namespace {

// Changes only a to z; other bytes, accented letters among them, compare as they are stored.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether a stored text meets an upper-cased criterion: begins with it, or with "*" holds
// the part before it (after it, for a leading "*") anywhere; letters in any case.
bool TextHolds(std::string_view stored, const std::string& crit) {
  // Only the stored side is raised to capitals, so a criterion with small letters would never
  // match.
  const auto same = [](char a, char b) { return UpperChar(a) == b; };
  const size_t star = crit.find('*');
  if (star == std::string::npos)
    return stored.size() >= crit.size() &&
           std::equal(stored.begin(), stored.begin() + crit.size(), crit.begin(), same);
  // A criterion of just "*" leaves an empty part, which is found in every text.
  const std::string_view part = star == 0 ? std::string_view(crit).substr(1) : std::string_view(crit).substr(0, star);
  return std::search(stored.begin(), stored.end(), part.begin(), part.end(), same) != stored.end();
}

// How an index narrows the scan: the records whose key is equal to, at least or at most key.
struct IndexUse {
  // Indexed directly by record number, so entry 0 belongs to no record.
  std::vector<int16_t> entries;
  int key = 0;
  int mode = 0;  // 0 equal, 1 at least, -1 at most
  bool Admits(int r) const {
    int k = entries[r];
    return mode == 0 ? k == key : mode > 0 ? k >= key : k <= key;
  }
};

std::optional<IndexUse> ChooseIndex(const DataForm& form, const CriteriaTable& table, int count) {
  // With two alternatives, a record that the index rules out for the first could still meet the
  // second.
  if (table.alternatives != 1) return std::nullopt;
  for (int f = 1; f <= form.Count(); ++f) {
    const std::string& crit = table.fields[f].text[0];
    if (crit.empty()) continue;
    const FieldDef& fd = form.fields[f];
    if (!fd.indexed) return std::nullopt;  // only the first active criterion may use one
    IndexUse use;
    if (IsTextLike(fd.displayType)) {
      if (crit.size() < 2 || crit.substr(0, 2).find('*') != std::string::npos) return std::nullopt;
      use.key = forms::TextKey(crit);
    } else if (IsIntegerType(fd.displayType) || fd.displayType == 15) {
      const double lo = table.fields[f].lower[0], hi = table.fields[f].upper[0];
      // One bound is enough to narrow the scan. A range of 10 to 20 admits keys of 10 and up, and
      // CriterionHolds later drops those above 20; a range open at the bottom uses its upper bound
      // instead.
      if (lo == hi) use.key = static_cast<int>(lo), use.mode = 0;
      else if (hi >= 32767) use.key = static_cast<int>(lo), use.mode = 1;
      else if (lo <= -32768) use.key = static_cast<int>(hi), use.mode = -1;
      else use.key = static_cast<int>(lo), use.mode = 1;
      use.key = std::clamp(use.key, -32768, 32767);
    } else {
      return std::nullopt;
    }
    // The index sits in the data form's directory and is named after the field.
    const std::string file = form.base.substr(0, form.base.size() - services::FileStem(form.base).size()) +
                             fd.Trimmed() + ".NDX";
    if (!services::FileExists(file)) return std::nullopt;
    auto block = services::LoadImage(services::ResolveDosName(file));
    if (!block) return std::nullopt;
    use.entries = services::WordsFromBytes(*block);
    // Admits does not check its range, so the index must reach the last record: 3 records need at
    // least 4 words. A shorter one is passed over and the scan tests every record.
    if (static_cast<int>(use.entries.size()) - 1 < count) return std::nullopt;
    return use;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// Whether field f's criterion of an alternative holds for the record.
bool CriterionHolds(const DataForm& form, const CriteriaTable& table, int f, int alt,
                    std::span<const uint8_t> record) {
  const FieldCriterion& c = table.fields[f];
  const FieldDef& fd = form.fields[f];
  if (IsTextLike(fd.displayType)) return TextHolds(FieldBytes(fd, record), c.text[alt]);
  double v;
  if (IsRealType(fd.displayType)) {
    v = FieldReal(fd, record);
    // A value that is not a number differs from itself and meets no range.
    if (v != v) return false;
  } else {
    v = FieldInt(fd, record);
  }
  // Both bounds are included, so equal bounds ask for exactly one value.
  return v >= c.lower[alt] && v <= c.upper[alt];
}

// The fields with a criterion in an alternative, found once for the whole scan.
std::vector<int> ActiveFields(const DataForm& form, const CriteriaTable& table, int alt) {
  std::vector<int> active;
  for (int f = 1; f <= form.Count(); ++f)
    if (!table.fields[f].text[alt].empty()) active.push_back(f);
  return active;
}

}  // namespace

// Tests a single record without looking at its deletion mark. The active fields are gathered anew
// on every call, which is why the scan keeps its own lists instead of calling this.
bool RecordMatches(const DataForm& form, const CriteriaTable& table, int alt,
                   std::span<const uint8_t> record) {
  for (int f : ActiveFields(form, table, alt))
    if (!CriterionHolds(form, table, f, alt, record)) return false;
  return true;
}

services::Result<Selection> SelectRecords(const DataForm& form, const records::FileView& data,
                                          const CriteriaTable& table,
                                          const SelectProgress& progress) {
  const int count = static_cast<int>(data.Count());
  const std::optional<IndexUse> index = ChooseIndex(form, table, count);
  if (progress.begin) progress.begin(count, form.base + ".DAT");
  Selection s;
  // There are two lists, so table.alternatives must not exceed 2.
  const std::vector<int> active[2] = {ActiveFields(form, table, 0), ActiveFields(form, table, 1)};
  for (int r = 1; r <= count; ++r) {
    // This comes before the index test, so records the index rules out still count towards
    // progress and the scan can be stopped among them. A file of 19 records never ticks.
    if (r % 20 == 0 && progress.tick && !progress.tick(r, static_cast<int>(s.matches.size()))) {
      // A stopped scan gives no partial selection, and the end callback is not called.
      s.matches.clear();
      s.stopped = true;
      return s;
    }
    if (index && !index->Admits(r)) continue;
    std::span<const uint8_t> rec = data.Record(r).Bytes();
    bool hit = false;
    for (int alt = 0; alt < table.alternatives && !hit; ++alt) {
      // An alternative without active fields stays a hit, so empty criteria select every record
      // that is not deleted.
      hit = true;
      for (int f : active[alt])
        if (!CriterionHolds(form, table, f, alt, rec)) {
          hit = false;
          break;
        }
    }
    // A first byte of '!' marks a deleted record, which is left out whatever the criteria say.
    if (hit && rec[0] != '!') s.matches.push_back(r);
  }
  if (progress.end) progress.end(static_cast<int>(s.matches.size()));
  return s;
}

}  // namespace report
