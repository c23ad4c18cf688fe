#include "import/fit_profile.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace rideimport::fit {
namespace {

using namespace mesg;

constexpr ProfileField kFields[] = {
    {kFileId, 0, "type", 1, 0},
    {kFileId, 1, "manufacturer", 1, 0},
    {kFileId, 2, "product", 1, 0},
    {kFileId, 3, "serialNumber", 1, 0},
    {kFileId, 4, "timeCreated", 1, 0},
    {kFileId, 8, "productName", 1, 0},

    {kDeviceInfo, 253, "timestamp", 1, 0},
    {kDeviceInfo, 0, "deviceIndex", 1, 0},
    {kDeviceInfo, 2, "manufacturer", 1, 0},
    {kDeviceInfo, 3, "serialNumber", 1, 0},
    {kDeviceInfo, 4, "product", 1, 0},
    {kDeviceInfo, 5, "softwareVersion", 100, 0},
    {kDeviceInfo, 27, "productName", 1, 0},

    {kRecord, 253, "timestamp", 1, 0},
    {kRecord, 0, "positionLat", 1, 0},
    {kRecord, 1, "positionLong", 1, 0},
    {kRecord, 2, "altitude", 5, 500},
    {kRecord, 3, "heartRate", 1, 0},
    {kRecord, 4, "cadence", 1, 0},
    {kRecord, 5, "distance", 100, 0},
    {kRecord, 6, "speed", 1000, 0},
    {kRecord, 7, "power", 1, 0},
    {kRecord, 13, "temperature", 1, 0},
    {kRecord, 73, "enhancedSpeed", 1000, 0},
    {kRecord, 78, "enhancedAltitude", 5, 500},

    {kLap, 253, "timestamp", 1, 0},
    {kLap, 254, "messageIndex", 1, 0},
    {kLap, 2, "startTime", 1, 0},
    {kLap, 7, "totalElapsedTime", 1000, 0},
    {kLap, 8, "totalTimerTime", 1000, 0},
    {kLap, 9, "totalDistance", 100, 0},
    {kLap, 11, "totalCalories", 1, 0},
    {kLap, 13, "avgSpeed", 1000, 0},
    {kLap, 14, "maxSpeed", 1000, 0},
    {kLap, 15, "avgHeartRate", 1, 0},
    {kLap, 16, "maxHeartRate", 1, 0},
    {kLap, 17, "avgCadence", 1, 0},
    {kLap, 18, "maxCadence", 1, 0},
    {kLap, 19, "avgPower", 1, 0},
    {kLap, 20, "maxPower", 1, 0},
    {kLap, 21, "totalAscent", 1, 0},
    {kLap, 22, "totalDescent", 1, 0},
    {kLap, 110, "enhancedAvgSpeed", 1000, 0},
    {kLap, 111, "enhancedMaxSpeed", 1000, 0},

    {kSession, 253, "timestamp", 1, 0},
    {kSession, 254, "messageIndex", 1, 0},
    {kSession, 2, "startTime", 1, 0},
    {kSession, 5, "sport", 1, 0},
    {kSession, 6, "subSport", 1, 0},
    {kSession, 7, "totalElapsedTime", 1000, 0},
    {kSession, 8, "totalTimerTime", 1000, 0},
    {kSession, 9, "totalDistance", 100, 0},
    {kSession, 11, "totalCalories", 1, 0},
    {kSession, 14, "avgSpeed", 1000, 0},
    {kSession, 15, "maxSpeed", 1000, 0},
    {kSession, 16, "avgHeartRate", 1, 0},
    {kSession, 17, "maxHeartRate", 1, 0},
    {kSession, 18, "avgCadence", 1, 0},
    {kSession, 19, "maxCadence", 1, 0},
    {kSession, 20, "avgPower", 1, 0},
    {kSession, 21, "maxPower", 1, 0},
    {kSession, 22, "totalAscent", 1, 0},
    {kSession, 23, "totalDescent", 1, 0},
    {kSession, 25, "firstLapIndex", 1, 0},
    {kSession, 26, "numLaps", 1, 0},
    {kSession, 48, "totalWork", 1, 0},
    {kSession, 50, "maxAltitude", 5, 500},
    {kSession, 124, "enhancedAvgSpeed", 1000, 0},
    {kSession, 125, "enhancedMaxSpeed", 1000, 0},
    {kSession, 128, "enhancedMaxAltitude", 5, 500},

    {kTimestampCorrelation, 253, "timestamp", 1, 0},
    {kTimestampCorrelation, 1, "systemTimestamp", 1, 0},
};

}  // namespace

std::span<const ProfileField> Profile() { return kFields; }

namespace {

constexpr int kMessagesRead[] = {kFileId, kSession, kLap, kRecord, kDeviceInfo, kTimestampCorrelation};
constexpr int kSlots = std::size(kMessagesRead);

int SlotOf(int message) {
  for (int i = 0; i < kSlots; ++i)
    if (kMessagesRead[i] == message) return i;
  return -1;
}

using FieldIndex = std::array<std::array<const ProfileField*, 256>, kSlots>;

const FieldIndex& Index() {
  static const FieldIndex index = [] {
    FieldIndex x{};
    for (const ProfileField& f : kFields) x[SlotOf(f.message)][f.number] = &f;
    return x;
  }();
  return index;
}

}  // namespace

std::span<const ProfileField* const> ProfileFields(int message) {
  const int slot = SlotOf(message);
  if (slot < 0) return {};
  return Index()[slot];
}

const ProfileField* FindProfileField(int message, int number) {
  const std::span<const ProfileField* const> fields = ProfileFields(message);
  if (fields.empty() || number < 0 || number > 255) return nullptr;
  return fields[number];
}

const char* MessageName(int message) {
  switch (message) {
    case kFileId: return "fileId";
    case kSession: return "session";
    case kLap: return "lap";
    case kRecord: return "record";
    case kDeviceInfo: return "deviceInfo";
    case kTimestampCorrelation: return "timestampCorrelation";
    default: return nullptr;
  }
}

}  // namespace rideimport::fit
