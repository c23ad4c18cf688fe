#pragma once
// The Ride Reports, Misc Reports, Graphs and Special menus: each item ends vltrlog and
// starts the program that does the work, with the report key or graph number as its tail.
#include <string>

namespace mainlog {

// The command line (without the final carriage return) an item launches, or an empty text
// for items that do not launch (Ride Forms, Specified Route before its route is chosen, an
// empty item). Special items give the program name alone.
std::string LaunchCommandFor(int menu, int item);

// Carries out the choice; returns only when the choice was cancelled or does not launch.
void Launch(int menu, int item);

}  // namespace mainlog
