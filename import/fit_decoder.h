#pragma once
// FIT files (the binary recording of bike computers and watches) decoded into their
// messages: file header and CRC checked, definition and data messages, normal and
// compressed-timestamp record headers, developer fields skipped, chained files read on.
// Only the fields of the profile table (fit_profile.h) are kept, scaled to their units.
// The values of every message lie in one flat store of the decoded file, so that a file
// of thousands of records costs a few growing buffers, not an allocation per field.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rideimport::fit {

// FIT time: seconds since 1989-12-31 00:00 UTC.
constexpr double kEpochOffset = 631065600;

// One field of a message: where its values (or its text) lie in the store.
struct Field {
  uint16_t number = 0;
  bool isText = false;
  const char* name = "";
  uint32_t first = 0, count = 0;  // values (scaled; more than one for an array) or text bytes
};

struct Store {
  std::vector<Field> fields;
  std::vector<double> values;
  std::string text;
};

class Message {
 public:
  Message(int global, const Store* store, uint32_t firstField, uint32_t fieldCount)
      : global(global), store_(store), firstField_(firstField), fieldCount_(fieldCount) {}
  int global = 0;
  std::span<const Field> Fields() const { return {store_->fields.data() + firstField_, fieldCount_}; }
  const Field* Find(int number) const;
  std::optional<double> Value(int number) const;  // the first value of a numeric field
  std::span<const double> Values(const Field& f) const {
    if (f.isText) return {};
    return {store_->values.data() + f.first, f.count};
  }
  std::string_view Text(const Field& f) const {
    if (!f.isText) return {};
    return {store_->text.data() + f.first, f.count};
  }

 private:
  const Store* store_;
  uint32_t firstField_, fieldCount_;
};

struct Decoded {
  std::vector<Message> messages;
  std::string error;  // empty when messages were read
  // Empty when the whole file was read and its CRCs matched; else what is wrong with a file
  // that still gave the messages before the fault (cut short, or its CRC wrong).
  std::string damage;
  std::unique_ptr<Store> store = std::make_unique<Store>();
};

// Decodes a whole file. A file that does not decode gives nothing and error says why; one
// cut short or with a wrong CRC gives what decodes before the fault, and damage says so.
Decoded Decode(std::span<const uint8_t> bytes);

// The FIT CRC-16 of bytes, continuing from crc.
uint16_t Crc(std::span<const uint8_t> bytes, uint16_t crc = 0);

}  // namespace rideimport::fit
