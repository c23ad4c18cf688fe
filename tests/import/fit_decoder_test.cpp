// The FIT decoder on small files made here, one feature of the protocol each: what real
// files seldom show (compressed timestamps, big-endian definitions, chained files) and
// every way a file can be damaged.
#include "import/fit_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "import/fit_activities.h"

namespace {

using rideimport::fit::Decode;
using rideimport::fit::Decoded;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kT = 1000000030;  // a FIT time on a set clock, low five bits 30

// A FIT file put together message by message; Bytes() adds the header and both CRCs.
struct FitBuilder {
  Bytes data;
  void Put(std::initializer_list<int> b) {
    for (int x : b) data.push_back(static_cast<uint8_t>(x));
  }
  void Put32(uint32_t v) { Put({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }
  // Definition of local type `local` for message `global`: fields (number, size, base type).
  void Define(int local, int global, std::vector<std::array<int, 3>> fields, int devBytes = -1,
              bool bigEndian = false) {
    Put({0x40 | (devBytes >= 0 ? 0x20 : 0) | local, 0, bigEndian ? 1 : 0});
    if (bigEndian) Put({global >> 8, global & 0xFF});
    else Put({global & 0xFF, global >> 8});
    Put({static_cast<int>(fields.size())});
    for (auto& f : fields) Put({f[0], f[1], f[2]});
    if (devBytes >= 0) Put({1, 0, devBytes, 0});
  }
  Bytes File() const {
    Bytes h = {14, 0x20, 0x08, 0x08};
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(n >> (8 * i)));
    for (char c : std::string(".FIT")) h.push_back(static_cast<uint8_t>(c));
    const uint16_t hc = rideimport::fit::Crc(std::span(h.data(), 12));
    h.push_back(hc & 0xFF);
    h.push_back(hc >> 8);
    h.insert(h.end(), data.begin(), data.end());
    const uint16_t c = rideimport::fit::Crc(h);
    h.push_back(c & 0xFF);
    h.push_back(c >> 8);
    return h;
  }
};

constexpr int kUint16 = 0x84, kUint32 = 0x86;

std::vector<double> Values(const Decoded& d, int field) {
  std::vector<double> out;
  for (const auto& m : d.messages)
    if (auto v = m.Value(field)) out.push_back(*v);
  return out;
}

TEST(FitDecoder, CompressedTimestampsCountOnFromTheLastFullOne) {
  FitBuilder b;
  b.Define(0, 20, {{253, 4, kUint32}, {7, 2, kUint16}});
  b.Put({0});
  b.Put32(kT);
  b.Put({100, 0});
  b.Define(1, 20, {{7, 2, kUint16}});
  b.Put({0x80 | 1 << 5 | 31, 101, 0});  // offset 31 after 30: one second on
  b.Put({0x80 | 1 << 5 | 2, 102, 0});   // offset 2 after 31: the five bits rolled over
  const Decoded d = Decode(b.File());
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(Values(d, 253), (std::vector<double>{kT, kT + 1, kT + 4}));
  EXPECT_EQ(Values(d, 7), (std::vector<double>{100, 101, 102}));
}

TEST(FitDecoder, FieldsAreScaledAndInvalidValuesLeftOut) {
  FitBuilder b;
  b.Define(0, 20, {{253, 4, kUint32}, {5, 4, kUint32}, {2, 2, kUint16}, {7, 2, kUint16}, {99, 1, 0x02}});
  b.Put({0});
  b.Put32(kT);
  b.Put32(12345);        // distance, 1/100 m
  b.Put({0xC4, 0x09});   // altitude 2500 / 5 - 500 = 0 m
  b.Put({0xFF, 0xFF});   // power: invalid
  b.Put({7});            // a field the import does not read
  const Decoded d = Decode(b.File());
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.messages.size(), 1u);
  const auto& m = d.messages[0];
  EXPECT_DOUBLE_EQ(*m.Value(5), 123.45);
  EXPECT_DOUBLE_EQ(*m.Value(2), 0);
  EXPECT_FALSE(m.Value(7));
  EXPECT_EQ(m.Find(99), nullptr);
}

TEST(FitDecoder, DeveloperFieldsAreSkippedAndBigEndianRead) {
  FitBuilder b;
  b.Define(2, 20, {{253, 4, kUint32}, {7, 2, kUint16}}, 3);
  b.Put({2});
  b.Put32(kT);
  b.Put({200, 0, 0xAA, 0xBB, 0xCC});  // power 200, then three developer bytes
  b.Define(3, 20, {{7, 2, kUint16}}, -1, true);
  b.Put({3, 0x01, 0x02});  // big-endian 258
  const Decoded d = Decode(b.File());
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(Values(d, 7), (std::vector<double>{200, 258}));
}

TEST(FitDecoder, ChainedFilesAreReadOn) {
  FitBuilder b;
  b.Define(0, 20, {{7, 2, kUint16}});
  b.Put({0, 5, 0});
  Bytes two = b.File();
  const Bytes one = two;
  two.insert(two.end(), one.begin(), one.end());
  const Decoded d = Decode(two);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(Values(d, 7), (std::vector<double>{5, 5}));
}

TEST(FitDecoder, DamagedFilesGiveNothingAndSayWhy) {
  FitBuilder b;
  b.Define(0, 20, {{253, 4, kUint32}, {7, 2, kUint16}});
  b.Put({0});
  b.Put32(kT);
  b.Put({100, 0});
  const Bytes good = b.File();
  auto with = [&](auto change) {
    Bytes x = good;
    change(x);
    return x;
  };
  FitBuilder undefined;
  undefined.Put({5, 1, 2});
  FitBuilder cut;
  cut.Define(0, 20, {{253, 4, kUint32}});
  cut.Put({0, 1, 2});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a FIT file: too short for a header"},
      {"text", Bytes(40, 'x'), "not a FIT file"},
      {"cut inside its only message", Bytes(good.begin(), good.end() - 5), "truncated: the file ends before its data does"},
      {"header", with([](Bytes& x) { x[12] ^= 1; }), "damaged: the header's CRC does not match"},
      {"trailing", with([](Bytes& x) { x.push_back(0); }), "damaged: bytes after the end of the data"},
      {"undefined", undefined.File(), "damaged: a message of an undefined type"},
      {"message cut", cut.File(), "damaged: a message is cut off"},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.error, c.error) << c.name;
    EXPECT_TRUE(d.messages.empty()) << c.name;
  }
}

TEST(FitDecoder, AFileCutShortOrWithAWrongCrcGivesWhatDecodesBeforeTheFault) {
  FitBuilder b;
  b.Define(0, 20, {{253, 4, kUint32}, {7, 2, kUint16}});
  for (int i = 0; i < 3; ++i) {
    b.Put({0});
    b.Put32(kT + i);
    b.Put({100 + i, 0});
  }
  const Bytes good = b.File();
  Bytes wrongCrc = good;
  wrongCrc[wrongCrc.size() - 1] ^= 1;
  Bytes wrongValue = good;
  wrongValue[good.size() - 3] ^= 1;  // the last power's high byte: the CRC no longer matches
  Bytes wrongType = good;
  wrongType[14 + 12 + 7] = 5;  // the second record's header names an undefined type
  struct Case {
    const char* name;
    Bytes bytes;
    size_t messages;
    const char* damage;
  } cases[] = {
      {"cut inside the last record", Bytes(good.begin(), good.end() - 4), 2, "truncated: the file ends before its data does"},
      {"cut after the last record", Bytes(good.begin(), good.end() - 1), 3, "truncated: the file ends before its data does"},
      {"its CRC wrong", wrongCrc, 3, "damaged: the file's CRC does not match"},
      {"a value changed", wrongValue, 3, "damaged: the file's CRC does not match"},
      {"a header changed", wrongType, 1,
       "damaged: the file's CRC does not match, and a message of an undefined type at byte 33"},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.error, "") << c.name;
    EXPECT_EQ(d.damage, c.damage) << c.name;
    EXPECT_EQ(d.messages.size(), c.messages) << c.name;
  }
}

// A file id of the given type (4: an activity).
void FileId(FitBuilder& b, int type, std::optional<uint32_t> created = std::nullopt) {
  if (created) {
    b.Define(5, 0, {{0, 1, 0}, {4, 4, kUint32}});
    b.Put({5, type});
    b.Put32(*created);
  } else {
    b.Define(5, 0, {{0, 1, 0}});
    b.Put({5, type});
  }
}

TEST(FitActivities, FilesOfOtherKindsAreNoRecordingsOfARide) {
  struct Case {
    const char* name;
    int type;
    bool withRecords;
    const char* kind;
  } cases[] = {
      {"a course with its planned points", 6, true, "a course"},
      {"settings", 2, false, "settings"},
      {"monitoring", 32, true, "monitoring"},
      {"an activity of its file id alone", 4, false, "a recording of no activity"},
  };
  for (const Case& c : cases) {
    FitBuilder b;
    FileId(b, c.type);
    if (c.withRecords) {
      b.Define(0, 20, {{253, 4, kUint32}, {5, 4, kUint32}});
      for (uint32_t i = 0; i < 3; ++i) {
        b.Put({0});
        b.Put32(kT + 600 * i);
        b.Put32(i * 100000);
      }
    }
    const rideimport::Recording r = rideimport::ReadFit(b.File());
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_TRUE(r.activities.empty()) << c.name;
    EXPECT_EQ(r.otherKind, c.kind) << c.name;
  }
}

// Records and a session timed from the device's power-on (t0 on), the session without or
// with its start.
FitBuilder PowerOnRide(uint32_t t0, bool sessionStart) {
  FitBuilder b;
  b.Define(0, 20, {{253, 4, kUint32}, {5, 4, kUint32}});
  for (uint32_t i = 0; i <= 10; ++i) {
    b.Put({0});
    b.Put32(t0 + 60 * i);
    b.Put32(i * 30000);  // 300 m a minute
  }
  if (sessionStart) {
    b.Define(1, 18, {{253, 4, kUint32}, {2, 4, kUint32}, {8, 4, kUint32}});
    b.Put({1});
    b.Put32(t0 + 600);
    b.Put32(t0);
  } else {
    b.Define(1, 18, {{253, 4, kUint32}, {8, 4, kUint32}});
    b.Put({1});
    b.Put32(t0 + 600);
  }
  b.Put32(600000);
  return b;
}

TEST(FitActivities, ARideIsDatedFromWhatTheFileKnowsOfTheClock) {
  const double start = kT + rideimport::fit::kEpochOffset;
  constexpr uint32_t kPowerOn = 5000;
  struct Case {
    const char* name;
    FitBuilder file;
    std::optional<double> start;
  } cases[] = {
      {"a session without its start", PowerOnRide(kT, false), start},
      {"times from the power-on, the file's creation set", [] {
         FitBuilder b;
         FileId(b, 4, kT);
         FitBuilder ride = PowerOnRide(kPowerOn, true);
         b.data.insert(b.data.end(), ride.data.begin(), ride.data.end());
         return b;
       }(), start},
      {"times from the power-on, the clocks correlated", [] {
         FitBuilder b = PowerOnRide(kPowerOn, true);
         b.Define(2, 162, {{253, 4, kUint32}, {1, 4, kUint32}});
         b.Put({2});
         b.Put32(kT + 100);
         b.Put32(kPowerOn + 100);
         return b;
       }(), start},
      {"times from the power-on and nothing to date them", PowerOnRide(kPowerOn, true), std::nullopt},
  };
  for (const Case& c : cases) {
    const rideimport::Recording r = rideimport::ReadFit(c.file.File());
    if (!c.start) {
      EXPECT_EQ(r.error, "its times count from the device's power-on: it gives no date") << c.name;
      continue;
    }
    ASSERT_EQ(r.activities.size(), 1u) << c.name << ": " << r.error;
    const auto& a = r.activities[0];
    EXPECT_EQ(a.start, c.start) << c.name;
    EXPECT_EQ(a.points.size(), 11u) << c.name;
    EXPECT_EQ(a.timerTime, 600) << c.name;
  }
}

TEST(FitActivities, AFileCutShortGivesTheRideUpToTheCut) {
  const Bytes whole = PowerOnRide(kT, true).File();
  // Cut inside the session: the records alone make the ride.
  const rideimport::Recording r = rideimport::ReadFit(Bytes(whole.begin(), whole.end() - 6));
  ASSERT_EQ(r.activities.size(), 1u) << r.error;
  EXPECT_EQ(r.warning, "truncated: the file ends before its data does");
  EXPECT_EQ(r.activities[0].points.size(), 11u);
  EXPECT_DOUBLE_EQ(*r.activities[0].distance, 3000);
  // A wrong CRC with no summary to vouch for the records gives nothing.
  FitBuilder noSession;
  noSession.Define(0, 20, {{253, 4, kUint32}, {5, 4, kUint32}});
  noSession.Put({0});
  noSession.Put32(kT);
  noSession.Put32(0);
  Bytes wrong = noSession.File();
  wrong.back() ^= 1;
  EXPECT_EQ(rideimport::ReadFit(wrong).error, "damaged: the file's CRC does not match");
}

TEST(FitActivities, AGenericActivityIsARideOnlyWhenABikeRecordedIt) {
  struct Case {
    const char* name;
    int maker, product;
    double speed;  // metres per second
    int cadence, power;
    rideimport::Sport sport;
    const char* device;  // by its product name where the profile lists it
  } cases[] = {
      {"a bike computer", 1, 1036, 7, 0, 0, rideimport::Sport::kRide, "Edge 500"},
      {"another maker's bike computer", 267, 0, 7, 0, 0, rideimport::Sport::kRide, "Bryton"},
      {"a watch at a walk", 1, 2697, 2.1, 0, 0, rideimport::Sport::kOther, "Fenix 5"},
      {"a rowing coach's strokes", 4000, 0, 4, 24, 0, rideimport::Sport::kOther, "a device of maker 4000"},
      {"a watch, pedalled", 1, 2697, 7, 85, 0, rideimport::Sport::kRide, "Fenix 5"},
      {"a watch with power", 1, 2697, 8, 0, 190, rideimport::Sport::kRide, "Fenix 5"},
  };
  for (const Case& c : cases) {
    FitBuilder b;
    b.Define(5, 0, {{0, 1, 0}, {1, 2, kUint16}, {2, 2, kUint16}});
    b.Put({5, 4, c.maker & 0xFF, c.maker >> 8, c.product & 0xFF, c.product >> 8});
    b.Define(1, 18, {{253, 4, kUint32}, {2, 4, kUint32}, {8, 4, kUint32}, {9, 4, kUint32}, {5, 1, 0},
                     {18, 1, 2}, {20, 2, kUint16}});
    b.Put({1});
    b.Put32(kT + 3600);
    b.Put32(kT);
    b.Put32(3600000);
    b.Put32(static_cast<uint32_t>(c.speed * 3600 * 100));
    b.Put({0, c.cadence ? c.cadence : 0xFF, c.power ? c.power : 0xFF, c.power ? 0 : 0xFF});
    const rideimport::Recording r = rideimport::ReadFit(b.File());
    ASSERT_EQ(r.activities.size(), 1u) << c.name << ": " << r.error;
    EXPECT_EQ(r.activities[0].sport, c.sport) << c.name;
    EXPECT_EQ(r.activities[0].sportName, "generic") << c.name;
    EXPECT_EQ(r.activities[0].device, c.device) << c.name;
  }
}

TEST(FitActivities, ARecordingWithoutAClockGivesNoRide) {
  FitBuilder b;
  b.Define(0, 18, {{253, 4, kUint32}, {2, 4, kUint32}, {8, 4, kUint32}});
  b.Put({0});
  b.Put32(17221751);  // seconds since the device's power-on
  b.Put32(17217864);
  b.Put32(60000);
  const rideimport::Recording r = rideimport::ReadFit(b.File());
  EXPECT_TRUE(r.activities.empty());
  EXPECT_EQ(r.error, "its times count from the device's power-on: it gives no date");
}

TEST(FitActivities, ASessionMakesOneRideOfItsRecords) {
  FitBuilder b;
  b.Define(0, 20, {{253, 4, kUint32}, {5, 4, kUint32}, {7, 2, kUint16}});
  for (uint32_t i = 0; i <= 10; ++i) {
    b.Put({0});
    b.Put32(kT + i);
    b.Put32(i * 500);  // 5 m a second
    b.Put({150, 0});
  }
  b.Define(1, 18, {{253, 4, kUint32}, {2, 4, kUint32}, {8, 4, kUint32}, {9, 4, kUint32}, {6, 1, 0}, {128, 4, kUint32}});
  b.Put({1});
  b.Put32(kT + 10);
  b.Put32(kT);
  b.Put32(10000);  // 10 s on the timer
  b.Put32(5000);   // 50 m
  b.Put({6});      // indoor cycling
  b.Put32((338 + 500) * 5);  // the highest point: 338 m
  // Two laps, the second without its start time (counted back from its end).
  b.Define(2, 19, {{253, 4, kUint32}, {2, 4, kUint32}, {8, 4, kUint32}, {9, 4, kUint32}, {19, 2, kUint16}});
  b.Put({2});
  b.Put32(kT + 4);
  b.Put32(kT);
  b.Put32(4000);
  b.Put32(2000);
  b.Put({200, 0});
  b.Define(3, 19, {{253, 4, kUint32}, {8, 4, kUint32}, {9, 4, kUint32}});
  b.Put({3});
  b.Put32(kT + 10);
  b.Put32(6000);
  b.Put32(3000);
  const rideimport::Recording r = rideimport::ReadFit(b.File());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.activities.size(), 1u);
  const auto& a = r.activities[0];
  EXPECT_DOUBLE_EQ(*a.start, kT + rideimport::fit::kEpochOffset);
  EXPECT_DOUBLE_EQ(*a.timerTime, 10);
  EXPECT_DOUBLE_EQ(*a.distance, 50);
  EXPECT_EQ(a.points.size(), 11u);
  EXPECT_EQ(*a.avgPower, 150);  // from the records: the session does not say
  EXPECT_EQ(a.indoor, std::optional<bool>(true));  // from the sub-sport alone
  EXPECT_EQ(a.highPoint, 338);  // as the session states it
  ASSERT_EQ(a.lapList.size(), 2u);
  EXPECT_EQ(a.laps, 2);
  EXPECT_DOUBLE_EQ(a.lapList[0].start, kT + rideimport::fit::kEpochOffset);
  EXPECT_EQ(a.lapList[0].avgPower, 200);
  EXPECT_EQ(a.lapList[0].distance, 20);
  EXPECT_DOUBLE_EQ(a.lapList[1].start, kT + 4 + rideimport::fit::kEpochOffset);
  EXPECT_EQ(a.lapList[1].timerTime, 6);
}

TEST(FitActivities, TheSessionsSportDecidesWhetherItIsARide) {
  struct Case {
    int sport, subSport;
    rideimport::Sport expected;
    const char* name;
  } cases[] = {
      {2, 7, rideimport::Sport::kRide, "cycling"},
      {1, 0, rideimport::Sport::kOther, "running"},
      {17, 0, rideimport::Sport::kOther, "hiking"},
  };
  for (const Case& c : cases) {
    FitBuilder b;
    b.Define(1, 18, {{253, 4, kUint32}, {2, 4, kUint32}, {8, 4, kUint32}, {5, 1, 0}, {6, 1, 0}});
    b.Put({1});
    b.Put32(kT + 10);
    b.Put32(kT);
    b.Put32(10000);
    b.Put({c.sport, c.subSport});
    const rideimport::Recording r = rideimport::ReadFit(b.File());
    ASSERT_EQ(r.activities.size(), 1u) << c.name;
    EXPECT_EQ(r.activities[0].sport, c.expected) << c.name;
    EXPECT_EQ(r.activities[0].sportName, c.name);
  }
}

}  // namespace
