#pragma once
// A small logbook written byte by byte from the record layouts: a dozen rides of March 1991
// (and three that do not belong to it), with the list files they name.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/summary/ride_writer.h"
#include "tests/support/logbook.h"
#include "tests/support/temp_dir.h"

namespace summary_test {

// The rides of the fixture, in file order.
const std::vector<RideFields>& FixtureRides();

// The lines of a hand-written summary file of tests/summary/fixtures (LF line ends there).
std::vector<std::string> FixtureLines(const std::string& name);
// The lines of a summary file the program wrote; a line without CR LF fails the test.
std::vector<std::string> SummaryLines(const std::string& path);
void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// Writes the fixture's record files into dir (the installed data is copied in as well).
void WriteFixtureLogbook(const std::filesystem::path& dir);

}  // namespace summary_test
