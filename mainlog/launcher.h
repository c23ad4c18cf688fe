#pragma once
// The Ride Reports, Misc Reports, Graphs and Special menus: each item ends vltrlog and
// starts the program that does the work, with the report key or graph number as its tail.
#include <string>

#include "console/startup.h"

namespace mainlog {

// The command line (without the final carriage return) an item launches, or an empty text
// for items that do not launch (Ride Forms, an empty item). Special items give the program
// name alone; Specified Route gives its report's line, run once a route is chosen.
std::string LaunchCommandFor(int menu, int item);

// Carries out the choice; returns only when the choice was cancelled, printed ride forms
// or does not launch. The pick lists of Specified Route and Ride Forms use the colours.
void Launch(const console::ColourSet& colours, int menu, int item);

}  // namespace mainlog
