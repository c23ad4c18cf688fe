#pragma once
// Ride Reports, "Ride Forms": blank ride-log forms on printer 1, as many as the rider asks
// for, without leaving vltrlog.
#include <string>
#include <vector>

#include "console/startup.h"

namespace mainlog {

// The form texts: line characters of the PC character set, or plain characters.
inline constexpr const char* kRideFormLineChars = "VLRIDEI.SCR";
inline constexpr const char* kRideFormPlain = "VLRIDE.SCR";

// One form on printer 1: its lines when the printer is ready, then a form feed in any
// case; a printer fault goes to the error trap.
void PrintRideForm(const std::vector<std::string>& lines);

// The whole dialogue: the kind of form, then "Print Another" until "Stop Printing".
void PrintRideForms(const console::ColourSet& colours);

}  // namespace mainlog
