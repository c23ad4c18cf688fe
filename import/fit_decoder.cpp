// The FIT decoder: one pass over the bytes with every read bounded by the file.
#include "import/fit_decoder.h"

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
};

struct Definition {
  bool defined = false;
  bool bigEndian = false;
  int global = 0;
  std::vector<FieldDef> fields;
  int developerBytes = 0;  // developer fields: skipped whole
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
      if (!File(at)) return Fail();
    } while (bytes_.size() - at >= 12);  // a chained file follows
    if (at != bytes_.size()) {
      error_ = "damaged: bytes after the end of the data";
      return Fail();
    }
    Decoded d;
    d.messages = std::move(messages_);
    return d;
  }

 private:
  Decoded Fail() {
    Decoded d;
    d.error = error_;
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
    if (left - headerSize < static_cast<size_t>(dataSize) + 2)
      return Damaged("truncated: the file ends before its data does");
    const size_t end = at + headerSize + dataSize;
    const uint16_t stated = static_cast<uint16_t>(bytes_[end] | bytes_[end + 1] << 8);
    if (stated != Crc(bytes_.subspan(at, headerSize + dataSize)))
      return Damaged("damaged: the file's CRC does not match");
    for (auto& d : definitions_) d = Definition{};
    lastTimestamp_ = 0;
    size_t p = at + headerSize;
    while (p < end)
      if (!RecordAt(p, end)) return false;
    at = end + 2;
    return true;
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
    const int n = bytes_[p + 4];
    p += 5;
    if (end - p < static_cast<size_t>(3 * n)) return Damaged("damaged: a definition is cut off");
    for (int i = 0; i < n; ++i, p += 3) d.fields.push_back({bytes_[p], bytes_[p + 1], bytes_[p + 2]});
    if (developer) {
      if (end - p < 1) return Damaged("damaged: a definition is cut off");
      const int m = bytes_[p++];
      if (end - p < static_cast<size_t>(3 * m)) return Damaged("damaged: a definition is cut off");
      for (int i = 0; i < m; ++i, p += 3) d.developerBytes += bytes_[p + 1];
    }
    d.defined = true;
    definitions_[local] = std::move(d);
    return true;
  }

  bool DataMessage(size_t& p, size_t end, int local, std::optional<uint32_t> compressedTime) {
    const Definition& d = definitions_[local];
    if (!d.defined) return Damaged("damaged: a message of an undefined type");
    Message m;
    m.global = d.global;
    const bool keep = MessageName(d.global) != nullptr;
    for (const FieldDef& fd : d.fields) {
      if (end - p < static_cast<size_t>(fd.size)) return Damaged("damaged: a message is cut off");
      const uint8_t* at = &bytes_[p];
      p += fd.size;
      const BaseType t = TypeOf(fd.baseType);
      if (fd.number == kTimestampField && fd.size == 4 && !t.isText) {
        lastTimestamp_ = static_cast<uint32_t>(ReadUnsigned(at, 4, d.bigEndian));
      }
      if (!keep) continue;
      const ProfileField* pf = FindProfileField(d.global, fd.number);
      if (!pf || fd.size == 0) continue;
      Field f;
      f.number = fd.number;
      f.name = pf->name;
      if (t.isText) {
        f.isText = true;
        const char* c = reinterpret_cast<const char*>(at);
        f.text.assign(c, strnlen(c, static_cast<size_t>(fd.size)));
        if (f.text.empty()) continue;
      } else {
        for (int i = 0; i + t.size <= fd.size; i += t.size)
          if (auto v = ElementValue(at + i, t, d.bigEndian)) f.values.push_back(*v / pf->scale - pf->offset);
        if (f.values.empty()) continue;
      }
      m.fields.push_back(std::move(f));
    }
    if (end - p < static_cast<size_t>(d.developerBytes)) return Damaged("damaged: a message is cut off");
    p += d.developerBytes;
    if (!keep) return true;
    if (compressedTime && !m.Find(kTimestampField)) {
      Field f;
      f.number = kTimestampField;
      f.name = "timestamp";
      f.values.push_back(*compressedTime);
      m.fields.push_back(std::move(f));
    }
    messages_.push_back(std::move(m));
    return true;
  }

  std::span<const uint8_t> bytes_;
  std::array<Definition, 16> definitions_;
  uint32_t lastTimestamp_ = 0;
  std::vector<Message> messages_;
  std::string error_;
};

}  // namespace

const Field* Message::Find(int number) const {
  for (const Field& f : fields)
    if (f.number == number) return &f;
  return nullptr;
}

std::optional<double> Message::Value(int number) const {
  const Field* f = Find(number);
  if (!f || f->values.empty()) return std::nullopt;
  return f->values.front();
}

uint16_t Crc(std::span<const uint8_t> bytes, uint16_t crc) {
  static constexpr uint16_t kTable[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
                                          0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401,
                                          0x5000, 0x9C01, 0x8801, 0x4400};
  for (uint8_t b : bytes) {
    uint16_t t = kTable[crc & 0xF];
    crc = static_cast<uint16_t>(((crc >> 4) & 0x0FFF) ^ t ^ kTable[b & 0xF]);
    t = kTable[crc & 0xF];
    crc = static_cast<uint16_t>(((crc >> 4) & 0x0FFF) ^ t ^ kTable[(b >> 4) & 0xF]);
  }
  return crc;
}

Decoded Decode(std::span<const uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace rideimport::fit
