#pragma once
// The one codec of record bytes. A record is a status byte ("!" deleted, blank stored)
// followed by its fields in form order; each field is encoded explicitly, little-endian,
// whatever the host:
//
//   kind                               bytes                        read as
//   text, upper, phone, ssn, zip,      width characters, blank-     the raw bytes
//   digits                             padded, cut at the width
//   two-value                          1 character                  Char
//   integer                            2, signed                    Int
//   date, date day first               2, a day serial; -32765 none Int (kNoDate)
//   choice, look-up display            2, a record number; 0 none   Int
//   single                             4, IEEE single               Single
//   double, money                      8, IEEE double               Double
//   look-up by value                   as the field it looks up     its display kind
//
// A field narrower than its kind reads zeros for the bytes it lacks and takes only the
// bytes it has on writing; a field that lies past the end of the bytes reads as zeros and
// is never written. Nothing here draws or traps.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace records {

// The field types of a form, by their numbers in the form.
enum class Kind : int16_t {
  kText = 1, kUpper = 2, kInteger = 3, kSingle = 4, kDouble = 5, kDate = 6, kPhone = 7,
  kSsn = 8, kZip = 9, kMoney = 10, kLookValue = 11, kLookDisplay = 12, kChoice = 13,
  kTwoValue = 14, kDateDayFirst = 15, kDigits = 16,
};
constexpr bool IsKind(int type) { return type >= 1 && type <= 16; }

// How a kind's value is held in its bytes.
enum class Storage { kText, kInt16, kSingle, kDouble };
constexpr Storage StorageOf(Kind k) {
  switch (k) {
    case Kind::kInteger:
    case Kind::kDate:
    case Kind::kDateDayFirst:
    case Kind::kChoice:
    case Kind::kLookDisplay: return Storage::kInt16;
    case Kind::kSingle: return Storage::kSingle;
    case Kind::kDouble:
    case Kind::kMoney: return Storage::kDouble;
    default: return Storage::kText;
  }
}

// A date field without a date.
constexpr int16_t kNoDate = -32765;
// The status byte of a deleted record, and of a stored one.
constexpr uint8_t kDeleted = '!';
constexpr uint8_t kStored = ' ';

// One field of a record layout. offset counts from 0, the status byte being byte 0, so a
// field's 1-based byte position is offset + 1.
struct Field {
  char name[9] = {};  // the form's name of the field (at most 8 characters)
  Kind kind = Kind::kText;
  // For look-up by value, the kind of the field looked up (else kind itself).
  Kind display = Kind::kText;
  int offset = 0;
  int width = 0;
  int decimals = 0;

  constexpr Field() = default;
  constexpr Field(std::string_view n, Kind k, int off, int w, int d = 0, Kind shown = Kind{0})
      : kind(k), display(shown == Kind{0} ? k : shown), offset(off), width(w), decimals(d) {
    for (size_t i = 0; i < n.size() && i < 8; ++i) name[i] = n[i];
  }
  constexpr std::string_view Name() const { return std::string_view(name); }
  constexpr Storage stored() const { return StorageOf(display); }
  constexpr bool operator==(const Field& o) const {
    return Name() == o.Name() && kind == o.kind && display == o.display && offset == o.offset &&
           width == o.width && decimals == o.decimals;
  }
};

// ---- the little-endian words themselves (p points at n bytes, n = 2, 4 or 8) ----

constexpr int16_t DecodeInt16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
constexpr void EncodeInt16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}
constexpr uint32_t DecodeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
constexpr uint64_t DecodeU64(const uint8_t* p) {
  return static_cast<uint64_t>(DecodeU32(p)) | (static_cast<uint64_t>(DecodeU32(p + 4)) << 32);
}
constexpr float DecodeSingle(const uint8_t* p) { return std::bit_cast<float>(DecodeU32(p)); }
constexpr double DecodeDouble(const uint8_t* p) { return std::bit_cast<double>(DecodeU64(p)); }
constexpr void EncodeU64(uint8_t* p, uint64_t u, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
constexpr void EncodeSingle(uint8_t* p, float v) { EncodeU64(p, std::bit_cast<uint32_t>(v), 4); }
constexpr void EncodeDouble(uint8_t* p, double v) { EncodeU64(p, std::bit_cast<uint64_t>(v), 8); }

// ---- a record's bytes, read-only ----

class RecordView {
 public:
  RecordView() = default;
  explicit RecordView(std::span<const uint8_t> bytes) : b_(bytes) {}
  std::span<const uint8_t> Bytes() const { return b_; }
  bool Empty() const { return b_.empty(); }

  uint8_t Status() const { return b_.empty() ? 0 : b_[0]; }
  bool Deleted() const { return Status() == kDeleted; }

  // The field's bytes (fewer when the record is shorter than the layout says).
  std::span<const uint8_t> FieldBytes(const Field& f) const {
    if (f.offset < 0 || f.width <= 0 || static_cast<size_t>(f.offset) >= b_.size()) return {};
    const size_t room = b_.size() - static_cast<size_t>(f.offset);
    return b_.subspan(static_cast<size_t>(f.offset), static_cast<size_t>(f.width) < room ? static_cast<size_t>(f.width) : room);
  }
  // A 2-byte field: integer, date serial, record number of a choice.
  int Int(const Field& f) const {
    if (Whole(f, 2)) return DecodeInt16(b_.data() + f.offset);
    uint8_t b[2];
    Load(f, b, 2);
    return DecodeInt16(b);
  }
  float Single(const Field& f) const {
    if (Whole(f, 4)) return DecodeSingle(b_.data() + f.offset);
    uint8_t b[4];
    Load(f, b, 4);
    return DecodeSingle(b);
  }
  double Double(const Field& f) const {
    if (Whole(f, 8)) return DecodeDouble(b_.data() + f.offset);
    uint8_t b[8];
    Load(f, b, 8);
    return DecodeDouble(b);
  }
  // The stored number of a numeric kind (integer, single, double, money) as a double; the
  // 2-byte value for the other 2-byte kinds; 0 for text.
  double Number(const Field& f) const;
  // The field's characters as stored (blank-padded, code page 437).
  std::string_view Text(const Field& f) const {
    const auto bytes = FieldBytes(f);
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The same without trailing blanks and NULs.
  std::string_view TrimmedText(const Field& f) const;
  // A two-value field's character (0 when the field lies past the record).
  char Char(const Field& f) const;
  // A date field holds a date.
  bool HasDate(const Field& f) const { return Int(f) > kNoDate; }

 private:
  // Whether the record holds all n bytes the field's kind takes.
  bool Whole(const Field& f, int n) const {
    return f.width >= n && f.offset >= 0 && static_cast<size_t>(f.offset) + static_cast<size_t>(n) <= b_.size();
  }
  // The first n bytes of the field, zeros where it lacks them.
  void Load(const Field& f, uint8_t* out, int n) const;
  std::span<const uint8_t> b_;
};

// ---- a record's bytes, writable ----

class MutableRecord {
 public:
  explicit MutableRecord(std::span<uint8_t> bytes) : b_(bytes) {}
  RecordView View() const { return RecordView(b_); }
  std::span<uint8_t> Bytes() const { return b_; }

  void SetStatus(uint8_t status) const {
    if (!b_.empty()) b_[0] = status;
  }
  // Integers beyond 16 bits are held at -32768 and 32767.
  void SetInt(const Field& f, int value) const;
  void SetSingle(const Field& f, double value) const;
  void SetDouble(const Field& f, double value) const;
  // By the field's kind: rounded to an integer for 2-byte kinds, ignored for text.
  void SetNumber(const Field& f, double value) const;
  // Left-aligned, blank-padded, cut at the width.
  void SetText(const Field& f, std::string_view text) const;
  void SetChar(const Field& f, char c) const { SetText(f, std::string_view(&c, 1)); }

 private:
  void Store(const Field& f, const uint8_t* in, int n) const;
  std::span<uint8_t> b_;
};

}  // namespace records
