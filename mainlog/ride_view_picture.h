#pragma once
// The ride's view as pictures for a terminal that shows images: the profiles against
// distance, and the track as a map, drawn on the graphics screen with the charts' font.
#include "charts/graphics/font.h"
#include "charts/graphics/framebuffer.h"
#include "ridestudy/track.h"

namespace mainlog {

enum class RidePicture { kProfiles, kMap };

// The picture covers the view's rows 2 to 24 of the 80 x 25 screen: the text screen's
// 640 x 480 pixels less a row above and one below.
inline constexpr int kRidePictureRows = 23;
inline constexpr int kRidePictureWidth = 640, kRidePictureHeight = 480 * kRidePictureRows / 25;

// One picture of the recording; a recording without the channels or positions says so in
// the picture.
charts::Framebuffer DrawRidePicture(const ridestudy::Track& track, RidePicture which,
                                    const charts::Font& font);

// Both pictures, the profiles above the map, as one (for a PNG file).
charts::Framebuffer DrawRideSheet(const ridestudy::Track& track, const charts::Font& font);

}  // namespace mainlog
