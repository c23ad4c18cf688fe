#pragma once
// The activities of a decoded FIT file: one per session, with its records as track points.
#include <cstdint>
#include <span>

#include "import/activity.h"

namespace rideimport {

Recording ReadFit(std::span<const uint8_t> bytes);

}  // namespace rideimport
