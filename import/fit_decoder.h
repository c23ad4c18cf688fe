#pragma once
// FIT files (the binary recording of bike computers and watches) decoded into their
// messages: file header and CRC checked, definition and data messages, normal and
// compressed-timestamp record headers, developer fields skipped, chained files read on.
// Only the fields of the profile table (fit_profile.h) are kept, scaled to their units.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rideimport::fit {

// FIT time: seconds since 1989-12-31 00:00 UTC.
constexpr double kEpochOffset = 631065600;

struct Field {
  int number = 0;
  const char* name = "";
  std::vector<double> values;  // scaled; more than one for an array field
  std::string text;            // string fields
  bool isText = false;
};

struct Message {
  int global = 0;
  std::vector<Field> fields;
  const Field* Find(int number) const;
  std::optional<double> Value(int number) const;  // the first value of a numeric field
};

struct Decoded {
  std::vector<Message> messages;
  std::string error;  // empty when the whole file was read and its CRCs matched
};

// Decodes a whole file. Nothing of a damaged file is to be used: error says what is wrong.
Decoded Decode(std::span<const uint8_t> bytes);

// The FIT CRC-16 of bytes, continuing from crc.
uint16_t Crc(std::span<const uint8_t> bytes, uint16_t crc = 0);

}  // namespace rideimport::fit
