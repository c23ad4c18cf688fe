#pragma once
// The FIT profile's names of sports, makers and the products of Garmin (whose files name
// their device only by number); nullptr for a number the profile does not list.
namespace rideimport::fit {

const char* SportName(int sport);             // "cycling", "fitness equipment"
const char* MakerName(int maker);             // "Garmin", "Wahoo", "Hammerhead"
const char* GarminProductName(int product);   // "Edge 500", "Forerunner 935"

// The makers whose products the profile lists: Garmin and its sensor maker.
constexpr int kGarmin = 1, kDynastream = 15, kDynastreamOem = 13;

}  // namespace rideimport::fit
