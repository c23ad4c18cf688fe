#include "mainlog/ride_view_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "charts/graphics/font.h"

namespace mainlog {
namespace {

charts::Font InstalledFont() {
  auto font = charts::LoadFontFile(std::string(VLTR_SHARE_DIR) + "/EGA.GFN");
  EXPECT_TRUE(font) << font.message();
  return font ? *font : charts::Font{};
}

// The pixels of one colour: the lowest and highest row, and the columns at either end.
struct Extent {
  int count = 0, top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
  int leftY = 0, rightY = 0, bottomX = 0, topX = 0;
};

Extent ExtentOf(const charts::Framebuffer& fb, int colour, int fromRow = 0) {
  Extent e;
  for (int y = fromRow; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x) {
      if (fb.At(x, y) != colour) continue;
      ++e.count;
      if (y < e.top) e.top = y, e.topX = x;
      if (y > e.bottom) e.bottom = y, e.bottomX = x;
      if (x < e.left) e.left = x, e.leftY = y;
      if (x > e.right) e.right = x, e.rightY = y;
    }
  return e;
}

// A ride north from the start, then east; climbing all the way.
ridestudy::Track NorthThenEast() {
  ridestudy::Track t;
  for (int i = 0; i <= 20; ++i) {
    ridestudy::TrackSample s;
    s.time = 1000 + i * 60.0;
    s.latitude = 40 + 0.01 * std::min(i, 10);
    s.longitude = -105 + 0.01 * std::max(0, i - 10);
    s.altitude = 1600 + 10.0 * i;
    t.samples.push_back(s);
  }
  return t;
}

TEST(RidePicture, TheMapStandsNorthUpAndEastRight) {
  const charts::Font font = InstalledFont();
  const charts::Framebuffer map = DrawRidePicture(NorthThenEast(), RidePicture::kMap, font);
  EXPECT_EQ(map.width, kRidePictureWidth);
  EXPECT_EQ(map.height, kRidePictureHeight);
  const Extent track = ExtentOf(map, 14);
  ASSERT_GT(track.count, 0);
  // The start is the lowest point, at the left; the north-east end the rightmost, at the top.
  EXPECT_EQ(track.bottomX, track.left);
  EXPECT_EQ(track.rightY, track.top);
  // North and east run about the same length at 40 degrees (a dot is square): 0.01 degree
  // north is 1.11 km, east 0.85 km.
  const double ratio = static_cast<double>(track.right - track.left) / (track.bottom - track.top);
  EXPECT_NEAR(ratio, 0.766, 0.03);
}

TEST(RidePicture, AProfileRisesWithTheRoad) {
  const charts::Font font = InstalledFont();
  const charts::Framebuffer fb = DrawRidePicture(NorthThenEast(), RidePicture::kProfiles, font);
  // Elevation alone is recorded (distance from the positions): one panel, in its colour.
  const Extent elevation = ExtentOf(fb, 10, 14);  // below the panel's name
  ASSERT_GT(elevation.count, 0);
  EXPECT_GT(elevation.leftY, elevation.rightY);
  EXPECT_EQ(ExtentOf(fb, 12).count, 0) << "no heart rate is drawn without one";
}

TEST(RidePicture, ARecordingWithoutChannelsOrPlacesSaysSo) {
  const charts::Font font = InstalledFont();
  ridestudy::Track t;
  t.samples.resize(3);
  for (RidePicture which : {RidePicture::kProfiles, RidePicture::kMap}) {
    const charts::Framebuffer fb = DrawRidePicture(t, which, font);
    EXPECT_GT(ExtentOf(fb, 15).count, 0);  // the words
    for (int colour : {10, 11, 12, 14}) EXPECT_EQ(ExtentOf(fb, colour).count, 0) << colour;
  }
}

}  // namespace
}  // namespace mainlog
