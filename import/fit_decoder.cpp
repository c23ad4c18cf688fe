// The FIT decoder: one pass over the bytes with every read bounded by the file.
#include "import/fit_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "import/fit_profile.h"

namespace rideimport::fit {
namespace {

// Base types by their low five bits: size and whether the type is signed, a float, text,
// or has zero as its invalid value ("z" types).
struct BaseType {
  int size;
  bool isSigned, isFloat, isText, zeroInvalid;
};

BaseType TypeOf(int baseType) {
  switch (baseType & 0x1F) {
    case 0x00: return {1, false, false, false, false};  // enum
    case 0x01: return {1, true, false, false, false};   // sint8
    case 0x02: return {1, false, false, false, false};  // uint8
    case 0x03: return {2, true, false, false, false};   // sint16
    case 0x04: return {2, false, false, false, false};  // uint16
    case 0x05: return {4, true, false, false, false};   // sint32
    case 0x06: return {4, false, false, false, false};  // uint32
    case 0x07: return {1, false, false, true, false};   // string
    case 0x08: return {4, true, true, false, false};    // float32
    case 0x09: return {8, true, true, false, false};    // float64
    case 0x0A: return {1, false, false, false, true};   // uint8z
    case 0x0B: return {2, false, false, false, true};   // uint16z
    case 0x0C: return {4, false, false, false, true};   // uint32z
    case 0x0D: return {1, false, false, false, false};  // byte
    case 0x0E: return {8, true, false, false, false};   // sint64
    case 0x0F: return {8, false, false, false, false};  // uint64
    case 0x10: return {8, false, false, false, true};   // uint64z
    default: return {1, false, false, false, false};    // unknown: read as bytes, never kept
  }
}

struct FieldDef {
  int number, size, baseType;
  int offset = 0;  // in the message's bytes
  BaseType type{};
  const ProfileField* profile = nullptr;  // nullptr: not kept
};

struct Definition {
  bool defined = false;
  bool bigEndian = false;
  bool keep = false;  // a message the import reads
  int global = 0;
  std::vector<FieldDef> fields;
  int bytes = 0;           // of a data message, developer fields (skipped whole) included
  int timestampAt = -1;    // offset of a whole timestamp, or -1
  bool hasTimestamp = false;  // a kept timestamp field
};

uint64_t ReadUnsigned(const uint8_t* p, int size, bool bigEndian) {
  uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(p[bigEndian ? size - 1 - i : i]) << (8 * i);
  return v;
}

// One element of a numeric field; nothing for the type's invalid value.
std::optional<double> ElementValue(const uint8_t* p, const BaseType& t, bool bigEndian) {
  const uint64_t raw = ReadUnsigned(p, t.size, bigEndian);
  const int bits = 8 * t.size;
  const uint64_t all = bits == 64 ? ~0ull : (1ull << bits) - 1;
  if (t.isFloat) {
    if (raw == all) return std::nullopt;
    if (t.size == 4) {
      uint32_t u = static_cast<uint32_t>(raw);
      float f;
      std::memcpy(&f, &u, 4);
      return f;
    }
    double d;
    std::memcpy(&d, &raw, 8);
    return d;
  }
  if (t.zeroInvalid) {
    if (raw == 0) return std::nullopt;
    return static_cast<double>(raw);
  }
  if (t.isSigned) {
    const uint64_t invalid = all >> 1;  // 0x7F, 0x7FFF ...
    if (raw == invalid) return std::nullopt;
    const uint64_t sign = 1ull << (bits - 1);
    const int64_t v = (raw & sign) ? static_cast<int64_t>(raw | ~all) : static_cast<int64_t>(raw);
    return static_cast<double>(v);
  }
  if (raw == all) return std::nullopt;
  return static_cast<double>(raw);
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}

  Decoded Run() {
    size_t at = 0;
    do {
      const size_t started = at;
      if (!File(at)) {
        // A file chained to a whole one and damaged leaves the whole one readable.
        if (damage_.empty() && started > 0 && !decoded_.messages.empty()) {
          damage_ = "damaged after its first " + std::to_string(started) + " bytes: " + error_;
          error_.clear();
        }
        // A file cut short or with a wrong CRC still gives what it holds before the fault.
        if (!damage_.empty() && !decoded_.messages.empty()) break;
        return Fail();
      }
    } while (damage_.empty() && bytes_.size() - at >= 12);  // a chained file follows
    if (damage_.empty() && at != bytes_.size()) {
      error_ = "damaged: bytes after the end of the data";
      return Fail();
    }
    decoded_.damage = damage_;
    if (!damage_.empty() && !error_.empty()) decoded_.damage += ", and " + error_.substr(error_.find(':') + 2) + " at byte " + std::to_string(stoppedAt_);
    return std::move(decoded_);
  }

 private:
  Decoded Fail() {
    Decoded d;
    d.error = damage_.empty() ? error_ : damage_;
    return d;
  }

  bool Damaged(const char* why) {
    error_ = why;
    return false;
  }

  // One FIT file from at: header, records, CRC; at moves past it.
  bool File(size_t& at) {
    const size_t left = bytes_.size() - at;
    if (left < 12) return Damaged("not a FIT file: too short for a header");
    const uint8_t* h = bytes_.data() + at;
    const int headerSize = h[0];
    if (headerSize < 12 || std::memcmp(h + 8, ".FIT", 4) != 0) return Damaged("not a FIT file");
    if (left < static_cast<size_t>(headerSize)) return Damaged("truncated: the header is cut off");
    if (headerSize >= 14) {
      const uint16_t stated = static_cast<uint16_t>(h[12] | h[13] << 8);
      if (stated != 0 && stated != Crc(std::span(h, 12)))
        return Damaged("damaged: the header's CRC does not match");
    }
    const uint32_t dataSize = static_cast<uint32_t>(ReadUnsigned(h + 4, 4, false));
    size_t end = at + headerSize + dataSize;
    if (left - headerSize < static_cast<size_t>(dataSize) + 2) {
      // Read up to where the file stops; the message it stops in is left out.
      damage_ = "truncated: the file ends before its data does";
      end = std::min(end, bytes_.size());
    } else {
      const uint16_t stated = static_cast<uint16_t>(bytes_[end] | bytes_[end + 1] << 8);
      if (stated != Crc(bytes_.subspan(at, headerSize + dataSize))) damage_ = "damaged: the file's CRC does not match";
    }
    for (auto& d : definitions_) d = Definition{};
    lastTimestamp_ = 0;
    size_t p = at + headerSize;
    while (p < end) {
      const size_t started = p;
      if (!RecordAt(p, end)) {
        stoppedAt_ = started;
        // A file cut short ends inside its last message.
        if (damage_.starts_with("truncated") && error_.ends_with("cut off")) error_.clear();
        return false;
      }
    }
    at = end + 2;
    return damage_.empty();
  }

  bool RecordAt(size_t& p, size_t end) {
    const uint8_t header = bytes_[p++];
    if (header & 0x80) {  // compressed timestamp: a data message of local type 0..3
      const int local = (header >> 5) & 0x03;
      const uint32_t offset = header & 0x1F;
      uint32_t ts = (lastTimestamp_ & ~0x1Fu) + offset;
      if (offset < (lastTimestamp_ & 0x1Fu)) ts += 0x20;
      lastTimestamp_ = ts;
      return DataMessage(p, end, local, ts);
    }
    const int local = header & 0x0F;
    if (header & 0x40) return DefinitionMessage(p, end, local, (header & 0x20) != 0);
    return DataMessage(p, end, local, std::nullopt);
  }

  bool DefinitionMessage(size_t& p, size_t end, int local, bool developer) {
    if (end - p < 5) return Damaged("damaged: a definition is cut off");
    Definition d;
    const uint8_t arch = bytes_[p + 1];
    if (arch > 1) return Damaged("damaged: a definition of unknown byte order");
    d.bigEndian = arch == 1;
    d.global = static_cast<int>(ReadUnsigned(&bytes_[p + 2], 2, d.bigEndian));
    const std::span<const ProfileField* const> profile = ProfileFields(d.global);
    d.keep = !profile.empty();
    const int n = bytes_[p + 4];
    p += 5;
    if (end - p < static_cast<size_t>(3 * n)) return Damaged("damaged: a definition is cut off");
    d.fields.reserve(n);
    for (int i = 0; i < n; ++i, p += 3) {
      FieldDef f{bytes_[p], bytes_[p + 1], bytes_[p + 2]};
      f.offset = d.bytes;
      f.type = TypeOf(f.baseType);
      if (d.keep && f.size > 0) f.profile = profile[f.number];
      if (f.number == kTimestampField && f.size == 4 && !f.type.isText) {
        d.timestampAt = f.offset;
        d.hasTimestamp = d.hasTimestamp || f.profile != nullptr;
      }
      d.bytes += f.size;
      d.fields.push_back(f);
    }
    if (developer) {
      if (end - p < 1) return Damaged("damaged: a definition is cut off");
      const int m = bytes_[p++];
      if (end - p < static_cast<size_t>(3 * m)) return Damaged("damaged: a definition is cut off");
      for (int i = 0; i < m; ++i, p += 3) d.bytes += bytes_[p + 1];
    }
    d.defined = true;
    definitions_[local] = std::move(d);
    return true;
  }

  // The field's values (or its text) appended to the store; false when it holds none.
  static bool Put(Store& st, Field& f, const FieldDef& fd, const uint8_t* at, bool bigEndian) {
    if (fd.type.isText) {
      f.isText = true;
      f.first = static_cast<uint32_t>(st.text.size());
      const char* c = reinterpret_cast<const char*>(at);
      f.count = static_cast<uint32_t>(strnlen(c, static_cast<size_t>(fd.size)));
      st.text.append(c, f.count);
      return f.count > 0;
    }
    f.first = static_cast<uint32_t>(st.values.size());
    const ProfileField& pf = *fd.profile;
    for (int i = 0; i + fd.type.size <= fd.size; i += fd.type.size)
      if (auto v = ElementValue(at + i, fd.type, bigEndian)) st.values.push_back(*v / pf.scale - pf.offset);
    f.count = static_cast<uint32_t>(st.values.size() - f.first);
    return f.count > 0;
  }

  bool DataMessage(size_t& p, size_t end, int local, std::optional<uint32_t> compressedTime) {
    const Definition& d = definitions_[local];
    if (!d.defined) return Damaged("damaged: a message of an undefined type");
    if (end - p < static_cast<size_t>(d.bytes)) return Damaged("damaged: a message is cut off");
    const uint8_t* base = &bytes_[p];
    p += d.bytes;
    if (d.timestampAt >= 0) lastTimestamp_ = static_cast<uint32_t>(ReadUnsigned(base + d.timestampAt, 4, d.bigEndian));
    if (!d.keep) return true;
    Store& st = *decoded_.store;
    const uint32_t firstField = static_cast<uint32_t>(st.fields.size());
    for (const FieldDef& fd : d.fields) {
      if (!fd.profile) continue;
      Field f;
      f.number = static_cast<uint16_t>(fd.number);
      f.name = fd.profile->name;
      if (Put(st, f, fd, base + fd.offset, d.bigEndian)) st.fields.push_back(f);
    }
    if (compressedTime && !d.hasTimestamp) {
      Field f;
      f.number = kTimestampField;
      f.name = "timestamp";
      f.first = static_cast<uint32_t>(st.values.size());
      f.count = 1;
      st.values.push_back(*compressedTime);
      st.fields.push_back(f);
    }
    decoded_.messages.emplace_back(d.global, &st, firstField, static_cast<uint32_t>(st.fields.size()) - firstField);
    return true;
  }

  std::span<const uint8_t> bytes_;
  std::array<Definition, 16> definitions_;
  uint32_t lastTimestamp_ = 0;
  Decoded decoded_;
  std::string error_;
  std::string damage_;  // a file cut short or with a wrong CRC, read as far as it decodes
  size_t stoppedAt_ = 0;
};

}  // namespace

const Field* Message::Find(int number) const {
  for (const Field& f : Fields())
    if (f.number == number) return &f;
  return nullptr;
}

std::optional<double> Message::Value(int number) const {
  const Field* f = Find(number);
  if (!f || f->isText || f->count == 0) return std::nullopt;
  return store_->values[f->first];
}

uint16_t Crc(std::span<const uint8_t> bytes, uint16_t crc) {
  // CRC-16 with the reflected polynomial 0xA001, a byte at a time.
  static constexpr std::array<uint16_t, 256> kTable = [] {
    std::array<uint16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      uint16_t c = static_cast<uint16_t>(b);
      for (int k = 0; k < 8; ++k) c = static_cast<uint16_t>(c & 1 ? (c >> 1) ^ 0xA001 : c >> 1);
      t[b] = c;
    }
    return t;
  }();
  for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFF]);
  return crc;
}

Decoded Decode(std::span<const uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace rideimport::fit
