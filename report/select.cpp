#include "report/select.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "records/record_file.h"
#include "console/console.h"
#include "forms/index.h"
#include "services/files.h"
#include "report/record_reader.h"
#include "report/status.h"

namespace report {

namespace {

constexpr long kBlockRecords = 512;

bool TextHolds(std::string_view stored, const std::string& crit) {
  std::string field(stored);
  for (char& c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t star = crit.find('*');
  if (star == std::string::npos) return field.compare(0, crit.size(), crit) == 0;
  std::string part = star == 0 ? crit.substr(1) : crit.substr(0, star);
  return field.find(part) != std::string::npos;
}

// How an index narrows the scan: the records whose key is equal to, at least or at most key.
struct IndexUse {
  std::vector<int16_t> entries;
  int key = 0;
  int mode = 0;  // 0 equal, 1 at least, -1 at most
  bool Admits(int r) const {
    int k = entries[r];
    return mode == 0 ? k == key : mode > 0 ? k >= key : k <= key;
  }
};

std::optional<IndexUse> ChooseIndex(const DataForm& form, const CriteriaTable& table, int count) {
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
      if (lo == hi) use.key = static_cast<int>(lo), use.mode = 0;
      else if (hi >= 32767) use.key = static_cast<int>(lo), use.mode = 1;
      else if (lo <= -32768) use.key = static_cast<int>(hi), use.mode = -1;
      else use.key = static_cast<int>(lo), use.mode = 1;
      use.key = std::clamp(use.key, -32768, 32767);
    } else {
      return std::nullopt;
    }
    const std::string file = form.base.substr(0, form.base.size() - BaseName(form.base).size()) +
                             fd.Trimmed() + ".NDX";
    if (!services::FileExists(file)) return std::nullopt;
    auto block = services::LoadImage(services::ResolveDosName(file));
    if (!block) return std::nullopt;
    use.entries = services::WordsFromBytes(*block);
    if (static_cast<int>(use.entries.size()) - 1 < count) return std::nullopt;
    return use;
  }
  return std::nullopt;
}

}  // namespace

bool RecordMatches(const DataForm& form, const CriteriaTable& table, int alt,
                   std::span<const uint8_t> record) {
  for (int f = 1; f <= form.Count(); ++f) {
    const FieldCriterion& c = table.fields[f];
    const std::string& crit = c.text[alt];
    if (crit.empty()) continue;
    const FieldDef& fd = form.fields[f];
    if (IsTextLike(fd.displayType)) {
      if (!TextHolds(FieldBytes(fd, record), crit)) return false;
      continue;
    }
    double v;
    if (IsRealType(fd.displayType)) {
      v = FieldReal(fd, record);
      if (v != v) return false;
    } else {
      v = FieldInt(fd, record);
    }
    if (v < c.lower[alt] || v > c.upper[alt]) return false;
  }
  return true;
}

services::Result<std::vector<int>> SelectRecords(const DataForm& form, const CriteriaTable& table,
                                                 const SelectOptions& options) {
  const std::string name = form.base + ".DAT";
  records::RecordFile file;
  if (!services::FileExists(name) ||
      !file.Open(services::ResolveDosName(name), form.recordLength, true))
    return services::Fail(NotFoundMessage(name));
  const int count = static_cast<int>(std::min<long>(file.Count(), 32767));
  const std::optional<IndexUse> index = ChooseIndex(form, table, count);
  if (options.screen) {
    DrawStatusBox();
    WriteAt(2, 3, "Searching" + Num(count) + " records in " + name + " for matches.", 48);
    WriteAt(3, 3, "Processing Record Number:", 48);
  }
  std::vector<int> matches;
  // Through an index only candidates are read: one at a time.
  RecordReader reader(file, index ? 1 : kBlockRecords);
  for (int r = 1; r <= count; ++r) {
    if (options.screen && r % 20 == 0) {
      WriteAt(3, 28, "         Found        matches.", 48);
      WriteAt(3, 28, Num(r), 48);
      WriteAt(3, 43, Num(static_cast<long>(matches.size())), 48);
      if (r % 320 == 0) console::Refresh();
      if (EscWaiting()) {
        matches.clear();
        break;
      }
    }
    if (index && !index->Admits(r)) continue;
    std::span<const uint8_t> rec = reader.Get(r);
    if (rec.empty()) return services::Fail(name + " cannot be read.");
    bool hit = false;
    for (int alt = 0; alt < table.alternatives && !hit; ++alt)
      hit = RecordMatches(form, table, alt, rec);
    if (hit && rec[0] != '!') matches.push_back(r);
  }
  if (options.screen) {
    WriteAt(2, 3, std::string(76, ' '), 48);
    const std::string n = Num(static_cast<long>(matches.size()));
    WriteAt(2, 3, n, 112);
    WriteAt(2, 3 + static_cast<int>(n.size()), " matching records were found.", 48);
  }
  return matches;
}

}  // namespace report
