#pragma once
// The ride types and weathers every new logbook starts with in MISC.DAT (File >
// Miscellaneous), so that the ride form's lists are not empty on the first ride. A
// training type begins with "!".
#include <cstdint>
#include <vector>

#include "services/result.h"

namespace mainlog {

struct ListEntry {
  const char* type;
  const char* weather;
  const char* desc;
};
inline constexpr ListEntry kStartingLists[] = {
    {"!Intervals", "Sunny", "Training: hard efforts, rests"},
    {"!Tempo", "Cloudy", "Training: steady, fairly hard"},
    {"!Hill repeat", "Overcast", "Training: same climb again"},
    {"!Long steady", "Windy", "Training: long, easy endurance"},
    {"Recovery", "Rain", "Easy spin, legs only"},
    {"Commute", "Drizzle", "To work and back"},
    {"Group ride", "Hot", "With the club"},
    {"Race", "Cold", "Racing an event"},
    {"!Indoor", "Fog", "Training on the trainer"},
};

// The records of MISC.DAT holding the starting lists, one after the other.
std::vector<uint8_t> StartingListRecords();
// Whether the MISC.DAT of the current directory holds the starting lists and nothing else.
bool HoldsOnlyStartingLists();
// Writes the starting lists (and MISC's index) into the current directory's MISC.DAT when
// it is missing or empty; anything there is kept. True when they were written.
services::Result<bool> WriteStartingLists();

}  // namespace mainlog
