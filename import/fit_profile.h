#pragma once
// The part of the FIT profile the import reads: message and field numbers with their
// names, scale and offset (value = stored / scale - offset), indexed by message and field
// number.
#include <span>

namespace rideimport::fit {

namespace mesg {
constexpr int kFileId = 0, kSession = 18, kLap = 19, kRecord = 20, kDeviceInfo = 23, kTimestampCorrelation = 162;
}
constexpr int kTimestampField = 253;

struct ProfileField {
  int message;
  int number;
  const char* name;
  double scale;
  double offset;
};

std::span<const ProfileField> Profile();
// The fields the import reads of a message, by field number (256 entries, nullptr for a
// field not read); an empty span for a message not read.
std::span<const ProfileField* const> ProfileFields(int message);
// The profile entry of a field, or nullptr for a field the import does not read.
const ProfileField* FindProfileField(int message, int number);
const char* MessageName(int message);  // "record", "lap", ...; nullptr when not read

}  // namespace rideimport::fit
