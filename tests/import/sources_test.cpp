// What decides a ride's sport, and the activity list of a training site's export.
#include <gtest/gtest.h>

#include "import/activity_list.h"
#include "import/printable.h"
#include "import/sport.h"

namespace {

using namespace rideimport;

TEST(Sport, TheWordsOfTheFilesAndLists) {
  struct Case {
    const char* text;
    Sport sport;
    bool indoor;
  } cases[] = {
      {"Ride", Sport::kRide, false},           {"Virtual Ride", Sport::kRide, true},
      {"E-Bike Ride", Sport::kRide, false},    {"Mountain Bike Ride", Sport::kRide, false},
      {"Gravel Ride", Sport::kRide, false},    {"Biking", Sport::kRide, false},
      {"road_biking", Sport::kRide, false},    {"indoor_cycling", Sport::kRide, true},
      {"cycling", Sport::kRide, false},        {"1", Sport::kRide, false},
      {"Run", Sport::kOther, false},           {"Running", Sport::kOther, false},
      {"Walk", Sport::kOther, false},          {"Motorcycling", Sport::kOther, false},
      {"Other", Sport::kOther, false},         {"", Sport::kUnstated, false},
      {"  ", Sport::kUnstated, false},
  };
  for (const Case& c : cases) {
    const SportOf of = SportOfText(c.text);
    EXPECT_EQ(of.sport, c.sport) << c.text;
    EXPECT_EQ(of.indoor, c.indoor) << c.text;
  }
}

TEST(Sport, FitSportsAndSubSports) {
  struct Case {
    int sport, subSport;
    Sport expected;
    bool indoor;
  } cases[] = {
      {2, 0, Sport::kRide, false},  {2, 7, Sport::kRide, false},   {2, 58, Sport::kRide, true},
      {2, 6, Sport::kRide, true},   {21, 47, Sport::kRide, false}, {4, 6, Sport::kRide, true},
      {4, 15, Sport::kOther, false}, {1, 0, Sport::kOther, false}, {0, 0, Sport::kUnstated, false},
  };
  for (const Case& c : cases) {
    const SportOf of = SportOfFit(c.sport, c.subSport);
    EXPECT_EQ(of.sport, c.expected) << c.sport << "/" << c.subSport;
    EXPECT_EQ(of.indoor, c.indoor) << c.sport << "/" << c.subSport;
  }
  EXPECT_EQ(FitSportName(1), "running");
  EXPECT_EQ(FitSportName(200), "FIT sport 200");
}

TEST(ActivityList, QuotedFieldsAndTheFileColumn) {
  const ActivityList list = ActivityList::Parse(
      "\xEF\xBB\xBF" "Activity ID,Activity Date,Activity Name,Activity Type,Activity Description,Filename\r\n"
      "1,\"Jun 1, 2020\",\"Loop, \"\"big\"\"\",Ride,\"two\r\nlines\",activities/1.fit.gz\r\n"
      "2,\"Jun 2, 2020\",Jog,Run,,activities/2.gpx\n"
      "3,\"Jun 3, 2020\",No file,Ride,,\n"
      "4,short row");
  ASSERT_TRUE(list.Find("activities/1.fit.gz"));
  EXPECT_EQ(list.Find("activities/1.fit.gz")->name, "Loop, \"big\"");
  EXPECT_EQ(list.Find("activities/1.fit.gz")->type, "Ride");
  EXPECT_EQ(list.Find("elsewhere/2.gpx")->type, "Run");  // by its file name
  EXPECT_FALSE(list.Find("activities/3.fit"));
  EXPECT_TRUE(ActivityList::Parse("Name,Type\nA,Ride\n").empty());  // no file column
  EXPECT_TRUE(ActivityList::Parse("").empty());
}

}  // namespace

namespace {

TEST(Printable, NamesReachTheTerminalWithoutTheirControls) {
  struct Case {
    const char* name;
    std::string text, shown;
  } cases[] = {
      {"plain", "activities/1.fit.gz", "activities/1.fit.gz"},
      {"letters of other scripts", "Côte – Großglockner.gpx", "Côte – Großglockner.gpx"},
      {"a screen clear", "\x1b[2J\x1b[Hride.fit", "?[2J?[Hride.fit"},
      {"a window title", "\x1b]0;owned\x07.gpx", "?]0;owned?.gpx"},
      {"a clipboard write", "\x1b]52;c;cm0gLXJmIH4=\x1b\\.fit", "?]52;c;cm0gLXJmIH4=?\\.fit"},
      {"C1 controls", "a\xc2\x9b" "2Jb\xc2\x9d", "a?2Jb?"},
      {"bytes that are no UTF-8", "a\xff\xc3(b\xe2\x82", "a?" "?(b?" "?"},
      {"line ends and DEL", "a\r\nb\x7f", "a??b?"},
  };
  for (const Case& c : cases) EXPECT_EQ(rideimport::Printable(c.text), c.shown) << c.name;
}

}  // namespace
