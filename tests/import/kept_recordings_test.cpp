// The kept recordings: each recording once, found from its ride as the import matches rides,
// read back as the track, and a catalogue or a copy that is not what the store wrote never
// followed nor taken for a track.
#include "import/kept_recordings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/logbook_lock.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using rideimport::KeptRecordings;
using rideimport::RideRef;

// A ride of two laps, the second lap's power in its own LX element.
constexpr const char* kTcx =
    "<TrainingCenterDatabase xmlns:x='urn:lx'><Activities><Activity Sport='Biking'>"
    "<Id>2021-06-01T07:00:00Z</Id>"
    "<Lap StartTime='2021-06-01T07:00:00Z'><TotalTimeSeconds>60</TotalTimeSeconds>"
    "<DistanceMeters>500</DistanceMeters><Track>"
    "<Trackpoint><Time>2021-06-01T07:00:00Z</Time><HeartRateBpm><Value>120</Value></HeartRateBpm></Trackpoint>"
    "<Trackpoint><Time>2021-06-01T07:01:00Z</Time><HeartRateBpm><Value>130</Value></HeartRateBpm></Trackpoint>"
    "</Track></Lap>"
    "<Lap StartTime='2021-06-01T07:01:00Z'><TotalTimeSeconds>60</TotalTimeSeconds>"
    "<Extensions><x:LX><x:AvgSpeed>8</x:AvgSpeed></x:LX><x:LX><x:AvgWatts>210</x:AvgWatts></x:LX></Extensions>"
    "<Track><Trackpoint><Time>2021-06-01T07:02:00Z</Time></Trackpoint></Track></Lap>"
    "<Creator><Name>Edge 500</Name></Creator></Activity></Activities></TrainingCenterDatabase>";

const RideRef kRide{.dateSerial = 15128, .startHour = 7, .amPm = 'A', .miles = 0.62, .rideSeconds = 120};

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

size_t FilesIn(const char* folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

class KeptStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(services::TakeLogbookLock(services::LogbookAccess::kWrite, "test").ok()); }
  void TearDown() override { services::ReleaseLogbookLock(); }

  // The ride kept from kTcx, the catalogue saved.
  std::string KeepTheRide() {
    KeptRecordings k = *KeptRecordings::Load();
    services::Result<std::string> file = k.Keep(Bytes(kTcx), "tcx");
    EXPECT_TRUE(file.ok()) << (file ? "" : file.message());
    k.Add({kRide, 1622530800, 0, *file, {}});
    EXPECT_TRUE(k.Save().ok());
    return *file;
  }
  testdir::TempDir dir_;
};

TEST_F(KeptStore, NothingKeptIsAnEmptyStore) {
  services::Result<KeptRecordings> k = KeptRecordings::Load();
  ASSERT_TRUE(k.ok());
  EXPECT_FALSE(k->Has(kRide));
  EXPECT_FALSE(k->Read(kRide).ok());
}

TEST_F(KeptStore, ARideFindsItsTrackWithItsLaps) {
  KeepTheRide();
  const KeptRecordings k = *KeptRecordings::Load();
  struct Case {
    const char* name;
    RideRef ride;
    bool kept;
  } cases[] = {
      {"the ride as stored", kRide, true},
      {"miles 1 % off", {15128, 7, 'A', 0.627, 120}, true},
      {"time 2 % off", {15128, 7, 'A', 0.62, 122}, true},
      {"miles 5 % off", {15128, 7, 'A', 0.65, 120}, false},
      {"another hour", {15128, 8, 'A', 0.62, 120}, false},
      {"the evening", {15128, 7, 'P', 0.62, 120}, false},
      {"another day", {15129, 7, 'A', 0.62, 120}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(k.Has(c.ride), c.kept) << c.name;

  services::Result<ridestudy::Track> t = k.Read(kRide);
  ASSERT_TRUE(t.ok()) << t.message();
  EXPECT_EQ(t->device, "Edge 500");
  EXPECT_EQ(t->start, 1622530800);
  ASSERT_EQ(t->samples.size(), 3u);
  EXPECT_EQ(t->samples[1].heartRate, 130);
  ASSERT_EQ(t->laps.size(), 2u);
  EXPECT_EQ(t->laps[0].distance, 500);
  EXPECT_EQ(t->laps[1].avgPower, 210);
  EXPECT_EQ(t->laps[1].avgSpeed, 8);
}

TEST_F(KeptStore, TheSameRecordingIsKeptOnce) {
  const std::string first = KeepTheRide();
  EXPECT_EQ(KeepTheRide(), first);
  KeptRecordings k = *KeptRecordings::Load();
  const std::string other = *k.Keep(Bytes(std::string(kTcx) + " "), "tcx");
  EXPECT_NE(other, first);
  EXPECT_EQ(FilesIn("TRACKS"), 3u);  // two recordings and the catalogue
}

// A ride kept before its load figures gets them from its own recording read again, never
// from another recording of the same ride.
TEST_F(KeptStore, FiguresComeOnlyFromTheRecordingKept) {
  KeepTheRide();
  const ridestudy::LoadFigures figures{120, 210.5, 3600000};
  struct Case {
    const char* what;
    std::string bytes;
    bool given;
  } cases[] = {
      {"another recording of the ride", std::string(kTcx) + " ", false},
      {"the recording kept", kTcx, true},
  };
  for (const Case& c : cases) {
    KeptRecordings k = *KeptRecordings::Load();
    k.GiveFigures(kRide, KeptRecordings::Pack(Bytes(c.bytes), "tcx"), figures);
    ASSERT_TRUE(k.Save().ok());
    EXPECT_EQ(KeptRecordings::Load()->FiguresOf(kRide).has_value(), c.given) << c.what;
  }
  EXPECT_EQ(KeptRecordings::Load()->FiguresOf(kRide), figures);
}

TEST_F(KeptStore, ACopyCutShortIsWrittenAgain) {
  const std::string file = KeepTheRide();
  const std::string path = "TRACKS/" + file;
  const std::string whole = testdir::ReadFile(path);
  testdir::WriteFile(path, whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(KeptRecordings::Load()->Read(kRide).ok());
  KeepTheRide();
  EXPECT_EQ(testdir::ReadFile(path), whole);
  EXPECT_TRUE(KeptRecordings::Load()->Read(kRide).ok());
}

TEST_F(KeptStore, OnlyTheWriterOfTheLogbookChangesIt) {
  services::ReleaseLogbookLock();
  KeptRecordings k = *KeptRecordings::Load();
  EXPECT_FALSE(k.Keep(Bytes(kTcx), "tcx").ok());
  k.Add({kRide, std::nullopt, 0, "00.tcx.gz", {}});
  EXPECT_FALSE(k.Save().ok());
  EXPECT_FALSE(std::filesystem::exists("TRACKS"));
}

TEST_F(KeptStore, ACatalogueLineItCannotHaveWrittenIsNotFollowed) {
  const std::string file = KeepTheRide();
  testdir::WriteFile("secret.tcx.gz", testdir::ReadFile("TRACKS/" + file));
  std::string catalogue = testdir::ReadFile("TRACKS/CATALOG.TXT");
  catalogue += "15200 9 A 1.00 60 0 - ../secret.tcx.gz\r\n";  // a path out of the folder
  catalogue += "15201 9 A 1.00 60 zero - " + file + "\r\n";    // a field that is no number
  catalogue += "15202 9 A 1.00";                               // a line cut short
  testdir::WriteFile("TRACKS/CATALOG.TXT", catalogue);
  services::Result<KeptRecordings> k = KeptRecordings::Load();
  ASSERT_TRUE(k.ok());
  EXPECT_EQ(k->size(), 1u);
  EXPECT_TRUE(k->Has(kRide));
  EXPECT_FALSE(k->Has({15200, 9, 'A', 1.0, 60}));

  testdir::WriteFile("TRACKS/CATALOG.TXT", "rides I like\r\n");
  services::Result<KeptRecordings> foreign = KeptRecordings::Load();
  ASSERT_FALSE(foreign.ok());
  EXPECT_EQ(foreign.message(), "TRACKS/CATALOG.TXT is not a catalogue of kept recordings");
}

}  // namespace
