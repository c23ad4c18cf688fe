#include "export/csv_export.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "export/number_text.h"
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
// The CSV is handed on in pieces of about this size.
constexpr size_t kPiece = 256 << 10;

// The data file is read this many bytes of records at a time into one buffer, so that the
// export holds no more of it however long the file is.
constexpr size_t kBatch = 256 << 10;

std::string CutShortTail(const std::string& data) {
  return " was cut short by another program while " + data + " was exported: the CSV is not complete. Export it again.";
}

// A look-up file as the form links it: its layout and all its records.
struct LookupFile {
  std::string name;
  std::optional<records::Layout> layout;
  records::FileView records;
};

// How a field's value is written.
enum class Op { kText, kInt, kSingle, kDouble, kDate, kParts, kChoice, kLookDisplay, kNothing };

struct Column {
  Op op = Op::kNothing;
  const Field* field = nullptr;
  // Where the field's bytes lie in every record; whole when each record holds all the bytes
  // its kind reads, so a row reads them in place (else through the codec, zeros for the rest).
  size_t offset = 0, width = 0;
  bool whole = false;
  const LookupFile* lookup = nullptr;  // kChoice, kLookDisplay
  const Field* looked = nullptr;       // the look-up file's field
  std::vector<std::string> names;      // kChoice: each look-up record's name as a CSV field
  size_t bound = 0;                    // the most characters the column writes
};

// A double at full precision, without an exponent (309 digits and 400 characters at most).
char* PutDouble(char* p, double value) {
  return std::to_chars(p, p + 400, value, std::chars_format::fixed).ptr;
}

char* Put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// One value as a CSV field: quoted only when it must be.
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

// Each code page 437 byte as the UTF-8 a CSV field holds (a NUL shows as a blank), and
// whether it makes the field quoted.
struct Utf8Table {
  char bytes[256][4] = {};
  uint8_t size[256] = {};
  bool plain[256] = {};  // written as it is, unquoted
  bool quotes[256] = {};
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      const std::string u = b == 0 ? std::string(" ") : console::Cp437ToUtf8(std::string(1, static_cast<char>(b)));
      std::memcpy(bytes[b], u.data(), std::min<size_t>(u.size(), 4));
      size[b] = static_cast<uint8_t>(std::min<size_t>(u.size(), 4));
      quotes[b] = u.find_first_of(",\"\r\n") != std::string::npos;
      plain[b] = b >= 0x20 && b < 0x80 && !quotes[b];
    }
  }
};
const Utf8Table& Utf8() {
  static const Utf8Table table;
  return table;
}

// Bytes without their trailing blanks and NULs, eight at a time while they last (a byte
// is a blank or a NUL exactly when it has no bit but the blank's).
size_t TrimmedSize(const uint8_t* s, size_t n) {
  constexpr uint64_t kNotBlank = ~0x2020202020202020ull;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, s + n - 8, 8);
    if ((word & kNotBlank) != 0) break;
    n -= 8;
  }
  while (n > 0 && (s[n - 1] & 0xDF) == 0) --n;
  return n;
}

// Text as the form shows it, as a CSV field: NULs are blanks, trailing blanks dropped,
// code page 437 made UTF-8 (3 bytes a character at most; quoted, twice that and 2).
char* PutText(char* p, const uint8_t* s, size_t n) {
  const Utf8Table& u = Utf8();
  if (n == 1 && s[0] != ' ' && u.plain[s[0]]) {  // a ride's one-letter fields
    *p = static_cast<char>(s[0]);
    return p + 1;
  }
  n = TrimmedSize(s, n);
  size_t i = 0;
  while (i < n && u.plain[s[i]]) ++i;
  if (i == n) {
    std::memcpy(p, s, n);
    return p + n;
  }
  bool quoted = false;
  for (; i < n && !quoted; ++i) quoted = u.quotes[s[i]];
  if (quoted) *p++ = '"';
  for (i = 0; i < n; ++i) {
    const uint8_t b = s[i];
    if (b == '"') *p++ = '"';
    // All four bytes: a fourth past the character is written over by what follows it.
    std::memcpy(p, u.bytes[b], 4);
    p += u.size[b];
  }
  if (quoted) *p++ = '"';
  return p;
}
char* PutText(char* p, std::string_view raw) {
  return PutText(p, reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
}
size_t TextBound(size_t chars) { return 6 * chars + 2; }

char* PutDate(char* p, int serial) {
  if (serial <= records::kNoDate) return p;
  services::CalendarDay d;
  if (!services::SerialToDay(serial, d)) {
    // Outside the calendar: the form's own text for it, as YYYY-MM-DD.
    const std::string t = services::SerialToDate(serial);
    p = Put(p, std::string_view(t).substr(6, 4));
    *p++ = '-';
    p = Put(p, std::string_view(t).substr(0, 2));
    *p++ = '-';
    return Put(p, std::string_view(t).substr(3, 2));
  }
  auto digits = [&](int value, int n) {
    for (int i = n - 1; i >= 0; --i, value /= 10) p[i] = static_cast<char>('0' + value % 10);
    p += n;
  };
  digits(d.year, 4);
  *p++ = '-';
  digits(d.month, 2);
  *p++ = '-';
  digits(d.day, 2);
  return p;
}

// A phone, social-security or ZIP text with its separators; nothing when blank.
char* PutParts(char* p, std::string_view raw, Kind kind) {
  char t[10];
  const size_t n = kind == Kind::kPhone ? 10 : 9;
  std::memset(t, ' ', sizeof t);
  std::memcpy(t, raw.data(), std::min(raw.size(), n));
  const std::string_view all(t, n);
  if (all.find_first_not_of(' ') == std::string_view::npos) return p;
  char v[16];
  char* q = v;
  if (kind == Kind::kPhone) {
    *q++ = '(';
    q = Put(q, all.substr(0, 3));
    q = Put(q, ") ");
    q = Put(q, all.substr(3, 3));
    *q++ = '-';
    q = Put(q, all.substr(6, 4));
  } else if (kind == Kind::kSsn) {
    q = Put(q, all.substr(0, 3));
    *q++ = '-';
    q = Put(q, all.substr(3, 2));
    *q++ = '-';
    q = Put(q, all.substr(5, 4));
  } else {
    const std::string_view plus = services::TrimTrailingBlanks(all.substr(5, 4));
    q = Put(q, services::TrimTrailingBlanks(all.substr(0, 5)));
    if (!plus.empty()) {
      *q++ = '-';
      q = Put(q, plus);
    }
  }
  return PutText(p, std::string_view(v, static_cast<size_t>(q - v)));
}

Op OpOf(Kind kind) {
  switch (kind) {
    case Kind::kText:
    case Kind::kUpper:
    case Kind::kTwoValue:
    case Kind::kDigits: return Op::kText;
    case Kind::kInteger: return Op::kInt;
    case Kind::kSingle: return Op::kSingle;
    case Kind::kDouble:
    case Kind::kMoney: return Op::kDouble;
    case Kind::kDate:
    case Kind::kDateDayFirst: return Op::kDate;
    case Kind::kPhone:
    case Kind::kSsn:
    case Kind::kZip: return Op::kParts;
    default: return Op::kNothing;
  }
}

// The most characters a field of that kind writes.
size_t Bound(const Field& f, Op op) {
  switch (op) {
    case Op::kText: return TextBound(static_cast<size_t>(f.width));
    case Op::kParts: return TextBound(14);
    case Op::kInt: return 6;
    case Op::kDate: return 10;
    case Op::kSingle:
    case Op::kDouble: return 400;
    default: return 0;
  }
}

// A field of a record as a value of its kind, as a CSV field, read through the codec.
char* PutValue(char* p, const RecordView& v, const Field& f, Op op) {
  switch (op) {
    case Op::kText: return PutText(p, v.Text(f));
    case Op::kInt: return PutInt(p, v.Int(f));
    case Op::kSingle: return PutSingle(p, v.Single(f));
    case Op::kDouble: return PutDouble(p, v.Double(f));
    case Op::kDate: return PutDate(p, v.Int(f));
    case Op::kParts: return PutParts(p, v.Text(f), f.kind);
    default: return p;
  }
}

// A choice's name, as its list shows it, as a CSV field: numbers at the field's decimals,
// dates as MM-DD-YYYY, text as stored.
std::string ChoiceName(const RecordView& v, const Field& g) {
  char buf[800];
  char* p = buf;
  if (g.kind == Kind::kInteger || g.kind == Kind::kSingle || g.kind == Kind::kDouble || g.kind == Kind::kMoney) {
    const int decimals = g.decimals < 0 ? 0 : g.decimals > 10 ? 10 : g.decimals;
    p = std::to_chars(buf, buf + sizeof buf, v.Number(g), std::chars_format::fixed, decimals).ptr;
  } else if (g.kind == Kind::kDate || g.kind == Kind::kDateDayFirst) {
    if (v.HasDate(g)) p = Put(p, services::SerialToDate(v.Int(g)));
  } else {
    std::string field(TextBound(v.Text(g).size()), '\0');
    field.resize(static_cast<size_t>(PutText(field.data(), v.Text(g)) - field.data()));
    return field;
  }
  return std::string(buf, p);
}

// The look-up files of the form in the order the form names them, as the forms engine
// links them: the first four names that can name a file. A missing or damaged look-up form,
// or a record file that cannot be read, leaves its fields empty.
std::vector<LookupFile> LinkLookups(const records::Layout& layout, std::vector<int>& linkOf) {
  std::vector<LookupFile> files;
  linkOf.assign(layout.fields.size(), -1);
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const Kind kind = layout.fields[i].kind;
    if (kind != Kind::kChoice && kind != Kind::kLookDisplay && kind != Kind::kLookValue) continue;
    const std::string name = services::Upper(layout.lookups[i].file);
    int link = -1;
    for (size_t k = 0; k < files.size(); ++k)
      if (files[k].name == name) link = static_cast<int>(k);
    if (link < 0 && files.size() < kMaxLookups && forms::SafeBaseName(name)) {
      LookupFile file{name, std::nullopt, {}};
      if (auto looked = records::LoadLayout(name)) {
        auto all = records::ReadWholeFile(name + ".DAT", looked->length);
        if (all) file = {name, std::move(*looked), std::move(*all)};
      }
      files.push_back(std::move(file));
      link = static_cast<int>(files.size()) - 1;
    }
    linkOf[i] = link;
  }
  return files;
}

// The bytes a column's value is read from, and whether every record of that length holds them.
void Place(Column& c, int recordLength) {
  size_t reads = 0;
  switch (c.op) {
    case Op::kText: reads = static_cast<size_t>(c.field->width); break;
    case Op::kInt:
    case Op::kDate:
    case Op::kChoice:
    case Op::kLookDisplay: reads = 2; break;
    case Op::kSingle: reads = 4; break;
    case Op::kDouble: reads = 8; break;
    default: return;  // through the codec
  }
  c.offset = static_cast<size_t>(c.field->offset);
  c.width = static_cast<size_t>(c.field->width);
  c.whole = c.field->offset >= 0 && c.width >= reads && c.offset + reads <= static_cast<size_t>(recordLength);
}

std::vector<Column> Columns(const records::Layout& layout, const std::vector<LookupFile>& files,
                            const std::vector<int>& linkOf) {
  std::vector<Column> columns(layout.fields.size());
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    Column& c = columns[i];
    c.field = &layout.fields[i];
    const Kind kind = c.field->kind;
    if (kind != Kind::kChoice && kind != Kind::kLookDisplay) {
      c.op = OpOf(c.field->display);
      c.bound = Bound(*c.field, c.op);
      Place(c, layout.length);
      continue;
    }
    if (linkOf[i] < 0) continue;
    c.lookup = &files[static_cast<size_t>(linkOf[i])];
    c.looked = c.lookup->layout ? c.lookup->layout->At(layout.lookups[i].field) : nullptr;
    if (!c.looked) continue;
    c.op = kind == Kind::kChoice ? Op::kChoice : Op::kLookDisplay;
    Place(c, layout.length);
    if (c.op != Op::kChoice) {
      c.bound = Bound(*c.looked, OpOf(c.looked->kind));
      continue;
    }
    // A deleted record is not in the choice list, so it has no name.
    c.names.resize(static_cast<size_t>(c.lookup->records.Count()) + 1);
    for (long r = 1; r <= c.lookup->records.Count(); ++r)
      if (const RecordView v = c.lookup->records.Record(r); !v.Deleted()) {
        c.names[static_cast<size_t>(r)] = ChoiceName(v, *c.looked);
        c.bound = std::max(c.bound, c.names[static_cast<size_t>(r)].size());
      }
  }
  return columns;
}

char* PutName(char* p, const Column& c, int r) {
  if (r >= 1 && static_cast<size_t>(r) < c.names.size()) p = Put(p, c.names[static_cast<size_t>(r)]);
  return p;
}

// A column's value read through the codec: a look-up's, or a field the record lacks bytes of.
char* PutThroughCodec(char* p, const Column& c, const RecordView& v) {
  if (c.op == Op::kChoice) return PutName(p, c, v.Int(*c.field));
  if (c.op != Op::kLookDisplay) return PutValue(p, v, *c.field, c.op);
  const int r = v.Int(*c.field);
  if (r >= 1 && r <= c.lookup->records.Count())
    p = PutValue(p, c.lookup->records.Record(r), *c.looked, OpOf(c.looked->kind));
  return p;
}

// One step of a row: a column, or a run of integers that lie side by side in the record.
struct Step {
  Op op = Op::kNothing;  // kNothing: through the codec
  size_t offset = 0;
  size_t count = 1;  // kInt: the integers of the run
  const Column* column = nullptr;
};

std::vector<Step> Steps(const std::vector<Column>& columns) {
  std::vector<Step> steps;
  for (const Column& c : columns) {
    if (!c.whole) {
      steps.push_back({Op::kNothing, 0, 1, &c});
      continue;
    }
    Step* last = steps.empty() ? nullptr : &steps.back();
    if (c.op == Op::kInt && c.width == 2 && last && last->op == Op::kInt && last->column->width == 2 &&
        c.offset == last->offset + 2 * last->count) {
      ++last->count;
      continue;
    }
    steps.push_back({c.op, c.offset, 1, &c});
  }
  return steps;
}

// A record's row; at most the columns' bounds, their commas and the line end.
char* PutRow(char* p, const std::vector<Step>& steps, RecordView v) {
  const uint8_t* const record = v.Bytes().data();
  for (const Step& s : steps) {
    const uint8_t* at = record + s.offset;
    switch (s.op) {
      case Op::kInt:
        for (size_t k = 0; k < s.count; ++k, at += 2) {
          p = PutInt(p, records::DecodeInt16(at));
          *p++ = ',';
        }
        continue;
      case Op::kText: p = PutText(p, at, s.column->width); break;
      case Op::kSingle: p = PutSingle(p, records::DecodeSingle(at)); break;
      case Op::kDouble: p = PutDouble(p, records::DecodeDouble(at)); break;
      case Op::kDate: p = PutDate(p, records::DecodeInt16(at)); break;
      case Op::kChoice: p = PutName(p, *s.column, records::DecodeInt16(at)); break;
      default: p = PutThroughCodec(p, *s.column, v); break;
    }
    *p++ = ',';
  }
  if (!steps.empty()) --p;  // the last comma
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Fails when a look-up file was cut short by another program (one that keeps no logbook
// lock) while the export read it: its records from the cut on read as zeros, so the names
// in the CSV would not be the file's.
services::Result<void> NoLookupCutShort(const std::string& data, const std::vector<LookupFile>& files) {
  for (const LookupFile& f : files)
    if (f.records.CutShort()) return services::Fail(f.records.Name() + CutShortTail(data));
  return {};
}

}  // namespace

std::string CsvField(std::string_view v) {
  std::string out;
  AppendCsv(out, v);
  return out;
}

services::Result<Exported> ExportCsv(std::string_view nameIn, const Sink& write) {
  const std::string name = services::Upper(nameIn);
  if (!forms::SafeBaseName(name))
    return services::Fail("\"" + std::string(nameIn) + "\" is not the name of a record file (1 to 8 letters, as RIDE)");
  if (!services::FileExists(name + ".FRM")) return services::Fail("this logbook has no form " + name + ".FRM");
  if (!services::FileExists(name + ".DAT")) return services::Fail("this logbook has no record file " + name + ".DAT");
  auto layout = records::LoadLayout(name);
  if (!layout) return services::Fail("the form " + name + ".FRM cannot be used: " + layout.message());
  records::RecordFile file;
  if (auto opened = file.Open(name + ".DAT", layout->length, /*readOnly=*/true, records::Faults::kReturn); !opened)
    return opened.failure();
  std::vector<int> linkOf;
  const std::vector<LookupFile> files = LinkLookups(*layout, linkOf);
  const std::vector<Column> columns = Columns(*layout, files, linkOf);
  const std::vector<Step> steps = Steps(columns);

  std::string header;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) header += ',';
    AppendCsv(header, columns[i].field->Name());
  }
  header += "\r\n";
  size_t rowBound = 2;
  for (const Column& c : columns) rowBound += c.bound + 1;
  // Rows go into one buffer, handed on whenever it holds a piece.
  std::string csv(std::max(kPiece, header.size()) + rowBound, '\0');
  char* const start = csv.data();
  char* p = Put(start, header);
  Exported done{name + ".DAT", 0, 0, file.PartialBytes()};
  const long whole = file.Count();
  const long usable = std::min(whole, records::kMaxRecordNumber);
  done.beyond = whole - usable;
  // A piece goes on only when no look-up file was cut under the rows in it.
  auto handOn = [&]() -> services::Result<void> {
    if (auto names = NoLookupCutShort(done.file, files); !names) return names;
    auto written = write(std::string_view(start, static_cast<size_t>(p - start)));
    p = start;
    return written;
  };
  const auto length = static_cast<size_t>(layout->length);
  const long batch = static_cast<long>(std::max<size_t>(1, kBatch / length));
  std::vector<uint8_t> read(static_cast<size_t>(batch) * length);
  for (long first = 1; first <= usable; first += batch) {
    const long n = std::min(batch, usable - first + 1);
    if (auto got = file.ReadMany(first, n, read); !got) return got.failure();
    // A file cut under the read reads as zeros from the cut on.
    if (file.Count() < first + n - 1) return services::Fail(done.file + CutShortTail(done.file));
    for (size_t at = 0; at < static_cast<size_t>(n) * length; at += length) {
      const RecordView v(std::span<const uint8_t>(read.data() + at, length));
      if (v.Deleted()) continue;
      p = PutRow(p, steps, v);
      ++done.rows;
      if (static_cast<size_t>(p - start) >= kPiece)
        if (auto handed = handOn(); !handed) return handed.failure();
    }
  }
  if (auto handed = handOn(); !handed) return handed.failure();
  return done;
}

services::Result<Exported> ExportCsv(std::string_view name, std::string& out) {
  std::string csv;
  auto done = ExportCsv(name, [&](std::string_view piece) -> services::Result<void> {
    csv += piece;
    return {};
  });
  if (done) out += csv;
  return done;
}

}  // namespace csvexport
