// The parts of the import between a recording and a ride record: times of the XML files,
// the local start hour, the heart zones, what counts as the same ride, CSV fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "import/iso_time.h"
#include "import/nearest_cp437.h"
#include "import/ride_entry.h"
#include "import/ride_store.h"
#include "import/xml_activities.h"
#include "services/calendar.h"

namespace {

using namespace rideimport;

TEST(IsoTime, TheFormsRecordingsWrite) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"2020-03-06T00:23:46.000Z", 1583454226},
      {"2020-03-06T00:23:46Z", 1583454226},
      {"2020-03-06T01:23:46+01:00", 1583454226},
      {"2020-03-05T19:23:46-0500", 1583454226},
      {" 2020-03-06T00:23:46.5Z\n", 1583454226.5},
      {"2020-03-06T00:23:46", 1583454226},  // no zone: UTC
      {"2020-13-06T00:23:46Z", std::nullopt},
      {"2020-03-06T00:23Z", std::nullopt},
      {"2020-03-06T00:23:46+25:00", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIsoTime(c.text), c.seconds) << c.text;
}

class WithZone : public ::testing::Test {
 protected:
  void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(WithZone, TheStartIsTheRidersLocalDateAndHour) {
  Activity a;
  a.start = 1583454226;  // 2020-03-06 00:23:46 UTC
  a.timerTime = 3725.4;
  a.elapsedTime = 4000;
  struct Case {
    const char* tz;
    const char* date;
    int hour;
    char amPm;
  } cases[] = {
      {"UTC", "03-06-2020", 12, 'A'},
      {"America/Denver", "03-05-2020", 5, 'P'},
      {"Europe/Berlin", "03-06-2020", 1, 'A'},
      {"Asia/Kolkata", "03-06-2020", 5, 'A'},
  };
  for (const Case& c : cases) {
    Zone(c.tz);
    const RideEntry e = MakeRideEntry(a, "ride.fit", std::nullopt);
    EXPECT_EQ(e.date, c.date) << c.tz;
    EXPECT_EQ(e.startHour, c.hour) << c.tz;
    EXPECT_EQ(e.amPm, c.amPm) << c.tz;
    EXPECT_EQ(e.hours * 3600 + e.minutes * 60 + e.seconds, 3725) << c.tz;
    EXPECT_EQ(e.elapsedHours * 60 + e.elapsedMinutes, 67) << c.tz;
  }
  Zone("UTC");
  a.start = -2300000000.0;  // 1897: before the log's first date
  EXPECT_EQ(MakeRideEntry(a, "old.fit", std::nullopt).date, "");
  EXPECT_NE(MakeRideEntry(a, "old.fit", std::nullopt).refused, "");
}

TEST_F(WithZone, ARideLongerThanTheFormHoldsIsRefused) {
  Zone("UTC");
  Activity a;
  a.start = 1583454226;
  a.distance = 1000000;
  struct Case {
    double seconds;
    const char* refused;  // nullptr: taken
  } cases[] = {
      {99 * 3600 + 59 * 60 + 59, nullptr},
      {99 * 3600 + 59 * 60 + 59.4, nullptr},
      {100 * 3600, "the ride lasts 100:00:00, longer than the 99:59:59 the ride form holds"},
      {1234 * 3600 + 5, "the ride lasts 1234:00:05, longer than the 99:59:59 the ride form holds"},
  };
  for (const Case& c : cases) {
    a.timerTime = c.seconds;
    const RideEntry e = MakeRideEntry(a, "tour.fit", std::nullopt);
    EXPECT_EQ(e.refused, c.refused ? c.refused : "") << c.seconds;
    if (!c.refused) {
      EXPECT_EQ(e.hours * 3600 + e.minutes * 60 + e.seconds, 99 * 3600 + 59 * 60 + 59);
    }
  }
}

TEST_F(WithZone, WhatTheFormCannotHoldIsLeftEmptyAndTold) {
  Zone("UTC");
  Activity a;
  a.start = 1583454226;
  a.timerTime = 7200;
  a.distance = 50000;
  struct Case {
    const char* name;
    double elapsed, highPoint;
    bool elapsedKept;
    std::optional<int> highFeet;
    const char* told;
  } cases[] = {
      {"a day's ride", 10 * 3600, 1108 / 3.28084, true, 1108, ""},
      {"a device left recording for 27 days", 27 * 86400 + 3 * 3600, 338, false, 1109,
       "its time with stops (27 days 3 hours) is more than the ride form holds: left empty"},
      {"by the Dead Sea", 7200, -400, true, -1312, ""},
      {"a high point no land has", 7200, -5000, true, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    a.elapsedTime = c.elapsed;
    a.highPoint = c.highPoint;
    const RideEntry e = MakeRideEntry(a, "ride.fit", std::nullopt);
    EXPECT_EQ(e.refused, "") << c.name;
    EXPECT_EQ(e.haveElapsed, c.elapsedKept) << c.name;
    EXPECT_EQ(e.highPoint, c.highFeet) << c.name;
    EXPECT_EQ(e.told, c.told) << c.name;
  }
}

TEST(HeartZones, TimeInEachZoneFromThePoints) {
  EXPECT_FALSE(ZonesOf(0, 0));
  EXPECT_EQ(ZonesOf(0, 200)->hardFrom, 180);  // no threshold: 90 % of the maximum
  const HeartZones z = *ZonesOf(160, 190);
  EXPECT_EQ(z.aerobicFrom, 136);
  EXPECT_EQ(z.hardFrom, 160);
  std::vector<TrackPoint> pts;
  auto at = [&](double t, std::optional<int> hr) {
    TrackPoint p;
    p.time = t;
    p.heartRate = hr;
    pts.push_back(p);
  };
  at(0, 120);    // 10 s easy
  at(10, 140);   // 5 s aerobic
  at(15, 165);   // 5 s hard
  at(20, 170);   // a pause of 10 minutes: not counted
  at(620, std::nullopt);
  at(621, 135);  // 1 s easy
  at(622, 150);
  const auto s = ZoneSeconds(pts, z);
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (std::array<int, 3>{11, 5, 5}));
}

TEST(SameRide, DateHourMilesAndTimeDecide) {
  RideStore::Key k{.date = 100, .startHour = 7, .amPm = 'A', .miles = 25.0, .rideSeconds = 3600, .elapsedMinutes = 70};
  auto with = [&](auto change) {
    RideStore::Key x = k;
    change(x);
    return x;
  };
  struct Case {
    const char* name;
    RideStore::Key other;
    bool same;
  } cases[] = {
      {"itself", k, true},
      {"miles within 2 %", with([](auto& x) { x.miles = 25.4; }), true},
      {"time within 2 %", with([](auto& x) { x.rideSeconds = 3660; }), true},
      {"another day", with([](auto& x) { x.date = 101; }), false},
      {"another hour", with([](auto& x) { x.startHour = 8; }), false},
      {"the evening", with([](auto& x) { x.amPm = 'P'; }), false},
      {"miles apart", with([](auto& x) { x.miles = 26.0; }), false},
      {"time apart", with([](auto& x) { x.rideSeconds = 3000; }), false},
      // A file without a timer: its ride time is the other's time with stops.
      {"elapsed matches", with([](auto& x) { x.rideSeconds = 4200, x.elapsedMinutes = -1; }), true},
      {"exactly 2 % apart", with([](auto& x) { x.miles = 24.5f, x.rideSeconds = 3528; }), true},
      {"elapsed 3 % apart", with([](auto& x) { x.rideSeconds = 4326, x.elapsedMinutes = -1; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameRide(k, c.other), c.same) << c.name;
  // Two short rides of the same hour are two rides unless they are within 2 % too: 0.28
  // miles in 1:05 and 0.29 in 1:00 are 3 % and 8 % apart.
  struct Short {
    double miles;
    int seconds;
    bool same;
  } shorts[] = {{0.29, 60, false}, {0.28, 60, false}, {0.29, 65, false}, {0.28, 64, true}, {0.28, 65, true}};
  const RideStore::Key a{.date = 1, .startHour = 11, .amPm = 'A', .miles = 0.28f, .rideSeconds = 65};
  for (const Short& c : shorts) {
    const RideStore::Key b{.date = 1, .startHour = 11, .amPm = 'A', .miles = static_cast<float>(c.miles),
                           .rideSeconds = c.seconds};
    EXPECT_EQ(SameRide(a, b), c.same) << c.miles << " miles in " << c.seconds << " s";
    EXPECT_EQ(SameRide(b, a), c.same) << c.miles << " miles in " << c.seconds << " s";
  }
}

TEST(SameRide, AStartKnownInUtcMatchesInEveryZone) {
  // 2021-06-01 13:30 UTC: 7:30 in Denver, 22:30 in Tokyo.
  const double utc = 1622554200;
  const int june1 = services::DateToSerial("06-01-2021");
  const RideKey known{.date = june1, .startHour = 7, .amPm = 'A', .miles = 20, .rideSeconds = 3600, .startUtc = utc};
  auto local = [&](int date, int hour, char amPm) {
    return RideKey{.date = date, .startHour = hour, .amPm = amPm, .miles = 20, .rideSeconds = 3600};
  };
  auto at = [&](double t) {
    RideKey k = known;
    k.date = june1 + 7, k.startUtc = t;  // the local fields of another zone are not looked at
    return k;
  };
  struct Case {
    const char* name;
    RideKey other;
    bool same;
  } cases[] = {
      {"the same start read in another zone", at(utc), true},
      {"another device, minutes later", at(utc + 600), true},
      {"the evening ride of the same figures", at(utc + 10 * 3600), false},
      {"logged in Denver", local(june1, 7, 'A'), true},
      {"logged in Tokyo", local(june1, 10, 'P'), true},
      {"logged in Honolulu", local(june1, 3, 'A'), true},
      {"logged in UTC", local(june1, 1, 'P'), true},
      {"further west than any zone", local(june1 - 1, 11, 'P'), false},
      {"further east than any zone", local(june1 + 1, 4, 'A'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameRide(known, c.other), c.same) << c.name;
    EXPECT_EQ(SameRide(c.other, known), c.same) << c.name;
  }
  RideKey longer = local(june1, 10, 'P');
  longer.miles = 25;
  EXPECT_FALSE(SameRide(known, longer)) << "another ride of the day";
}

TEST(Names, StoredAsTheNearestCharactersOfTheCodePage) {
  struct Case {
    const char* utf8;
    std::string stored;
  } cases[] = {
      {"Morning Ride \u2013 \u201cCol de l\u2019Iseran\u201d", "Morning Ride - \"Col de l'Iseran\""},
      {"caf\u00e9 \u00fcber Stra\u00dfe", "caf\x82 \x81" "ber Stra\xe1" "e"},  // the code page has these
      {"\u0141\u00f3d\u017a \u00d8rsted \u00c0 la \u0160umava", "L\xa2" "dz Orsted A la Sumava"},
      {"Wait\u2026 \u2014 done", "Wait... - done"},
      {"\u96ea\u5c71 loop", "?? loop"},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestCp437(c.utf8), c.stored) << c.utf8;
}

TEST(XmlRecordings, DamagedOrForeignDocumentsAreRefused) {
  struct Case {
    const char* text;
    bool gpx;
    const char* error;
  } cases[] = {
      {"not xml at all", true, "not readable XML"},
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'><time>2020-01-01T00:00:00Z", true, "not readable XML"},
      {"<kml/>", true, "not a GPX file"},
      {"<gpx/>", false, "not a TCX file"},
  };
  for (const Case& c : cases) {
    const Recording r = c.gpx ? ReadGpx(c.text) : ReadTcx(c.text);
    EXPECT_TRUE(r.activities.empty()) << c.text;
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << ": " << r.error;
  }
}

TEST(XmlRecordings, RoutesAndCoursesAreFilesOfAnotherKind) {
  struct Case {
    const char* text;
    bool gpx;
    const char* kind;
  } cases[] = {
      {"<gpx><rte><rtept lat='1' lon='2'/></rte></gpx>", true, "a route"},
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'/></trkseg></trk></gpx>", true, "a GPX file of no track with times"},
      {"<TrainingCenterDatabase><Courses><Course><Lap/></Course></Courses></TrainingCenterDatabase>", false, "a course"},
      {"<TrainingCenterDatabase><Activities/></TrainingCenterDatabase>", false, "a TCX file of no activity"},
  };
  for (const Case& c : cases) {
    const Recording r = c.gpx ? ReadGpx(c.text) : ReadTcx(c.text);
    EXPECT_TRUE(r.activities.empty()) << c.text;
    EXPECT_EQ(r.error, "") << c.text;
    EXPECT_EQ(r.otherKind, c.kind) << c.text;
  }
}

TEST(XmlRecordings, AGpxTrackWithPrefixedExtensions) {
  const char* gpx =
      "<gpx xmlns='http://www.topografix.com/GPX/1/1' xmlns:x='urn:tpx' creator='Phone'>"
      "<trk><trkseg>"
      "<trkpt lat='0' lon='0'><ele>10</ele><time>2021-06-01T07:00:00Z</time>"
      "<extensions><x:TrackPointExtension><x:hr>120</x:hr><x:cad>80</x:cad></x:TrackPointExtension>"
      "<power>200</power></extensions></trkpt>"
      "<trkpt lat='0' lon='0.01'><ele>20</ele><time>2021-06-01T07:02:00Z</time>"
      "<extensions><x:TrackPointExtension><x:hr>140</x:hr><x:cad>90</x:cad></x:TrackPointExtension>"
      "<power>300</power></extensions></trkpt>"
      "</trkseg></trk></gpx>";
  const Recording r = ReadGpx(gpx);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.activities.size(), 1u);
  const Activity& a = r.activities[0];
  EXPECT_EQ(a.device, "Phone");
  EXPECT_DOUBLE_EQ(*a.elapsedTime, 120);
  EXPECT_DOUBLE_EQ(*a.timerTime, 120);
  EXPECT_NEAR(*a.distance, 1111.95, 0.1);  // a hundredth of a degree on the equator
  EXPECT_EQ(*a.avgHeartRate, 130);
  EXPECT_EQ(*a.maxCadence, 90);
  EXPECT_EQ(*a.avgPower, 250);
  EXPECT_DOUBLE_EQ(*a.ascent, 10);
  EXPECT_FALSE(*a.indoor);
}

// A lap whose extensions are split over several LX elements, as training software and
// converters write them, with points whose power is lower than the lap states.
constexpr const char* kSplitLapTcx =
    "<TrainingCenterDatabase xmlns='http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2'"
    " xmlns:ns3='http://www.garmin.com/xmlschemas/ActivityExtension/v2'>"
    "<Activities><Activity Sport='Biking'><Id>2021-06-01T07:00:00Z</Id>"
    "<Lap StartTime='2021-06-01T07:00:00Z'><TotalTimeSeconds>600</TotalTimeSeconds>"
    "<DistanceMeters>5000</DistanceMeters><Extensions>"
    "<ns3:LX><ns3:AvgSpeed>8.3</ns3:AvgSpeed></ns3:LX>"
    "<ns3:LX><ns3:AvgWatts>213</ns3:AvgWatts></ns3:LX>"
    "<ns3:LX><ns3:MaxWatts>662</ns3:MaxWatts><ns3:MaxBikeCadence>110</ns3:MaxBikeCadence></ns3:LX>"
    "</Extensions><Track>"
    "<Trackpoint><Time>2021-06-01T07:00:00Z</Time><Extensions><ns3:TPX><ns3:Watts>150</ns3:Watts></ns3:TPX></Extensions></Trackpoint>"
    "<Trackpoint><Time>2021-06-01T07:10:00Z</Time><Extensions><ns3:TPX><ns3:Watts>180</ns3:Watts></ns3:TPX></Extensions></Trackpoint>"
    "</Track></Lap>"
    "<Lap StartTime='2021-06-01T07:10:00Z'><TotalTimeSeconds>600</TotalTimeSeconds>"
    "<DistanceMeters>4000</DistanceMeters><Extensions><ns3:LX><ns3:AvgWatts>187</ns3:AvgWatts></ns3:LX></Extensions>"
    "</Lap></Activity></Activities></TrainingCenterDatabase>";

TEST(XmlRecordings, TheLapsStatedFiguresWinOverThePoints) {
  const Recording r = ReadTcx(kSplitLapTcx);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.activities.size(), 1u);
  const Activity& a = r.activities[0];
  EXPECT_EQ(a.avgPower, 200);  // the laps' 213 and 187 over equal times, not the points' 165
  EXPECT_EQ(a.maxPower, 662);
  EXPECT_EQ(a.maxCadence, 110);
  ASSERT_EQ(a.lapList.size(), 2u);
  EXPECT_DOUBLE_EQ(a.lapList[0].start, 1622530800);
  EXPECT_EQ(a.lapList[0].avgPower, 213);
  EXPECT_EQ(a.lapList[0].maxPower, 662);
  EXPECT_EQ(a.lapList[0].avgSpeed, 8.3);
  EXPECT_EQ(a.lapList[1].distance, 4000);
  EXPECT_DOUBLE_EQ(a.lapList[1].start, 1622531400);
}

}  // namespace
