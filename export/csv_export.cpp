#include "export/csv_export.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "forms/forms.h"
#include "records/layout.h"
#include "records/record_file.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/text.h"

namespace csvexport {
namespace {

using records::Field;
using records::Kind;
using records::RecordView;

// A form links at most this many look-up files; a field of a further one shows nothing.
constexpr size_t kMaxLookups = 4;

// A look-up file as the form links it: its layout and all its records.
struct LookupFile {
  std::string name;
  std::optional<records::Layout> layout;
  records::FileView records;
};

// The value of each field of the open file, and the look-up file it takes it from.
struct Source {
  records::Layout layout;
  std::vector<int> lookupOf;  // per field: index into lookups, or -1
  std::vector<LookupFile> lookups;
};

void AppendNumber(std::string& out, auto value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// A single or double at full precision, without an exponent (a double can take 309 digits).
template <class T>
void AppendReal(std::string& out, T value) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

// Text as the form shows it: NULs are blanks, trailing blanks dropped, code page 437 to UTF-8.
void AppendText(std::string& out, std::string_view raw) {
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
  bool plain = true;
  for (char c : raw) plain = plain && c != '\0' && static_cast<unsigned char>(c) < 0x80;
  if (plain) {
    out += raw;
    return;
  }
  std::string t(raw);
  for (char& c : t)
    if (c == '\0') c = ' ';
  out += console::Cp437ToUtf8(t);
}

void AppendDate(std::string& out, int serial) {
  if (serial <= records::kNoDate) return;
  const std::string d = services::SerialToDate(serial);
  out.append(d, 6, 4).append("-").append(d, 0, 2).append("-").append(d, 3, 2);
}

// A phone, social-security or ZIP text with its separators; nothing when blank.
void AppendParts(std::string& out, std::string_view raw, Kind kind) {
  std::string t(raw);
  t.resize(kind == Kind::kPhone ? 10 : 9, ' ');
  if (t.find_first_not_of(' ') == std::string::npos) return;
  if (kind == Kind::kPhone) {
    out.append("(").append(t, 0, 3).append(") ").append(t, 3, 3).append("-").append(t, 6, 4);
  } else if (kind == Kind::kSsn) {
    out.append(t, 0, 3).append("-").append(t, 3, 2).append("-").append(t, 5, 4);
  } else {
    const std::string plus(services::TrimTrailingBlanks(std::string_view(t).substr(5, 4)));
    out += services::TrimTrailingBlanks(std::string_view(t).substr(0, 5));
    if (!plus.empty()) out.append("-").append(plus);
  }
}

// Field f of a record as a value of the given kind.
void AppendValue(std::string& out, const RecordView& v, const Field& f, Kind kind) {
  switch (kind) {
    case Kind::kText:
    case Kind::kUpper:
    case Kind::kTwoValue:
    case Kind::kDigits: AppendText(out, v.Text(f)); break;
    case Kind::kInteger: AppendNumber(out, v.Int(f)); break;
    case Kind::kSingle: AppendReal(out, v.Single(f)); break;
    case Kind::kDouble:
    case Kind::kMoney: AppendReal(out, v.Double(f)); break;
    case Kind::kDate:
    case Kind::kDateDayFirst: AppendDate(out, v.Int(f)); break;
    case Kind::kPhone:
    case Kind::kSsn:
    case Kind::kZip: AppendParts(out, v.Text(f), kind); break;
    default: break;
  }
}

// A choice's name: the look-up field as its list shows it (numbers at the field's decimals,
// dates as MM-DD-YYYY, text as stored).
void AppendChoice(std::string& out, const RecordView& v, const Field& g) {
  if (g.kind == Kind::kInteger || g.kind == Kind::kSingle || g.kind == Kind::kDouble || g.kind == Kind::kMoney) {
    char buf[400];
    const int decimals = g.decimals < 0 ? 0 : g.decimals > 10 ? 10 : g.decimals;
    const auto r = std::to_chars(buf, buf + sizeof buf, v.Number(g), std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
  } else if (g.kind == Kind::kDate || g.kind == Kind::kDateDayFirst) {
    if (v.HasDate(g)) out += services::SerialToDate(v.Int(g));
  } else {
    AppendText(out, v.Text(g));
  }
}

// The look-up field of record r of a look-up file, when r is a live record of it.
const Field* LookedUp(const LookupFile& file, int field, long r, RecordView& v) {
  if (!file.layout || r < 1 || r > file.records.Count()) return nullptr;
  const Field* g = file.layout->At(field);
  v = file.records.Record(r);
  return g;
}

void AppendField(std::string& out, const Source& src, const RecordView& v, size_t i) {
  const Field& f = src.layout.fields[i];
  const int link = src.lookupOf[i];
  if (f.kind != Kind::kChoice && f.kind != Kind::kLookDisplay) {
    AppendValue(out, v, f, f.display);
    return;
  }
  if (link < 0) return;
  const LookupFile& file = src.lookups[static_cast<size_t>(link)];
  RecordView looked;
  const Field* g = LookedUp(file, src.layout.lookups[i].field, v.Int(f), looked);
  if (!g) return;
  if (f.kind == Kind::kChoice) {
    // A deleted record is not in the choice list, so it has no name.
    if (!looked.Deleted()) AppendChoice(out, looked, *g);
  } else {
    AppendValue(out, looked, *g, g->kind);
  }
}

// One value as a CSV field, appended: quoted only when it must be.
void AppendCsv(std::string& out, std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The look-up files of the form in the order the form names them, as the forms engine
// links them: the first four names that can name a file; a missing or damaged look-up
// form, or a record file that cannot be read, leaves its fields empty.
void LinkLookups(Source& src) {
  src.lookupOf.assign(src.layout.fields.size(), -1);
  for (size_t i = 0; i < src.layout.fields.size(); ++i) {
    const Kind kind = src.layout.fields[i].kind;
    if (kind != Kind::kChoice && kind != Kind::kLookDisplay && kind != Kind::kLookValue) continue;
    const std::string name = services::Upper(src.layout.lookups[i].file);
    int link = -1;
    for (size_t k = 0; k < src.lookups.size(); ++k)
      if (src.lookups[k].name == name) link = static_cast<int>(k);
    if (link < 0 && src.lookups.size() < kMaxLookups && forms::SafeBaseName(name)) {
      LookupFile file{name, std::nullopt, {}};
      if (auto layout = records::LoadLayout(name)) {
        auto all = records::ReadWholeFile(name + ".DAT", layout->length);
        if (all) file = {name, std::move(*layout), std::move(*all)};
      }
      src.lookups.push_back(std::move(file));
      link = static_cast<int>(src.lookups.size()) - 1;
    }
    src.lookupOf[i] = link;
  }
}

}  // namespace

std::string CsvField(std::string_view v) {
  std::string out;
  AppendCsv(out, v);
  return out;
}

services::Result<Exported> ExportCsv(std::string_view nameIn, std::string& out) {
  const std::string name = services::Upper(nameIn);
  if (!forms::SafeBaseName(name))
    return services::Fail("\"" + std::string(nameIn) + "\" is not the name of a record file (1 to 8 letters, as RIDE)");
  if (!services::FileExists(name + ".FRM")) return services::Fail("this logbook has no form " + name + ".FRM");
  if (!services::FileExists(name + ".DAT")) return services::Fail("this logbook has no record file " + name + ".DAT");
  auto layout = records::LoadLayout(name);
  if (!layout) return services::Fail("the form " + name + ".FRM cannot be used: " + layout.message());
  auto all = records::ReadWholeFile(name + ".DAT", layout->length);
  if (!all) return all.failure();
  Source src{std::move(*layout), {}, {}};
  LinkLookups(src);

  std::string csv;
  csv.reserve(static_cast<size_t>(all->Count()) * static_cast<size_t>(src.layout.length) + 1024);
  const size_t n = src.layout.fields.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) csv += ',';
    AppendCsv(csv, src.layout.fields[i].Name());
  }
  csv += "\r\n";
  Exported done{name + ".DAT", 0, all->Beyond(), all->PartialBytes()};
  std::string value;
  for (long r = 1; r <= all->Count(); ++r) {
    const RecordView v = all->Record(r);
    if (v.Deleted()) continue;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) csv += ',';
      value.clear();
      AppendField(value, src, v, i);
      AppendCsv(csv, value);
    }
    csv += "\r\n";
    ++done.rows;
  }
  out += csv;
  return done;
}

}  // namespace csvexport
