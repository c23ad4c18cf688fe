/*
 * Converts field values to and from the bytes of a record, staying within the record's end. Reads
 * of a field that is cut short go through Load and numeric writes through Store, under the same
 * limits as FieldBytes. The setters are const because they change the bytes behind the span, not
 * the object.
 */
#include "records/codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace records {

// Clearing out first makes missing high bytes zero: a 1-byte integer field holding 200 reads as
// 200.
void RecordView::Load(const Field& f, uint8_t* out, int n) const {
  std::memset(out, 0, static_cast<size_t>(n));
  const auto bytes = FieldBytes(f);
  if (!bytes.empty()) std::memcpy(out, bytes.data(), std::min(bytes.size(), static_cast<size_t>(n)));
}

double RecordView::Number(const Field& f) const {
  switch (f.stored()) {
    case Storage::kInt16: return Int(f);
    case Storage::kSingle: return Single(f);
    case Storage::kDouble: return Double(f);
    case Storage::kText: break;
  }
  return 0;
}

// The result points into the record's own bytes and lasts only as long as they do.
std::string_view RecordView::TrimmedText(const Field& f) const {
  std::string_view t = Text(f);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}

char RecordView::Char(const Field& f) const {
  const auto bytes = FieldBytes(f);
  return bytes.empty() ? '\0' : static_cast<char>(bytes[0]);
}

void MutableRecord::Store(const Field& f, const uint8_t* in, int n) const {
  if (f.offset < 0 || f.width <= 0 || static_cast<size_t>(f.offset) >= b_.size()) return;
  const size_t room = std::min(static_cast<size_t>(f.width), b_.size() - static_cast<size_t>(f.offset));
  // A narrow field keeps the low bytes: 300 written to one byte leaves 44.
  std::memcpy(b_.data() + f.offset, in, std::min(room, static_cast<size_t>(n)));
}

void MutableRecord::SetInt(const Field& f, int value) const {
  uint8_t b[2];
  // Without the limits 40000 would wrap to -25536.
  EncodeInt16(b, static_cast<int16_t>(std::clamp(value, -32768, 32767)));
  Store(f, b, 2);
}

void MutableRecord::SetSingle(const Field& f, double value) const {
  uint8_t b[4];
  EncodeSingle(b, static_cast<float>(value));
  Store(f, b, 4);
}

void MutableRecord::SetDouble(const Field& f, double value) const {
  uint8_t b[8];
  EncodeDouble(b, value);
  Store(f, b, 8);
}

void MutableRecord::SetNumber(const Field& f, double value) const {
  switch (f.stored()) {
    case Storage::kInt16:
      // NaN would pass through the clamp, and converting it to int is undefined, so it is caught
      // first.
      SetInt(f, std::isnan(value) ? 0 : static_cast<int>(std::clamp(std::round(value), -32768.0, 32767.0)));
      break;
    case Storage::kSingle: SetSingle(f, value); break;
    case Storage::kDouble: SetDouble(f, value); break;
    case Storage::kText: break;
  }
}

void MutableRecord::SetText(const Field& f, std::string_view text) const {
  if (f.offset < 0 || f.width <= 0 || static_cast<size_t>(f.offset) >= b_.size()) return;
  const size_t room = std::min(static_cast<size_t>(f.width), b_.size() - static_cast<size_t>(f.offset));
  // Fills the whole room, so a shorter text leaves nothing of the old one behind.
  for (size_t i = 0; i < room; ++i) b_[static_cast<size_t>(f.offset) + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

}  // namespace records
