#pragma once
// A scratch logbook for running vlrpt as a program: the ride form and records of the
// report tests, a bike look-up file, and a stand-in vltrlog (through calctest::Logbook).
#include <cstdlib>
#include <string>
#include <vector>

#include "services/calendar.h"
#include "services/files.h"
#include "tests/gearcalc/calc_run.h"
#include "tests/report/fixture.h"

namespace rpt {

inline const std::vector<Field> kRideForm = {{"NAME", 1, 12},
                                             {"MILES", 4, 4, 1},
                                             {"RDATE", 6, 2, 0, true},
                                             {"RBIKE", 13, 2, 0, false, "BIKE", 1}};
inline const std::vector<Field> kBikeForm = {{"BIKENAME", 1, 10}};

class ReportBook : public calctest::Logbook {
 public:
  ReportBook() : calctest::Logbook("vlrpt", {}) {
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(Dir());
    WriteForm("RIDE", kRideForm);
    WriteForm("BIKE", kBikeForm);
    WriteRecords("BIKE", {Record(kBikeForm).Text(1, "Road"), Record(kBikeForm).Text(1, "Gravel")});
    auto ride = [](const char* name, float miles, const char* date, int bike) {
      return Record(kRideForm).Text(1, name).Single(2, miles).Int(3, services::DateToSerial(date)).Int(4, bike);
    };
    WriteRecords("RIDE", {ride("Alpine", 20, "12-20-2026", 1), ride("Coast", 40, "12-24-2026", 2),
                          ride("Lake", 30, "12-22-2026", 1)});
    std::filesystem::current_path(old);
  }
  void Put(const std::string& name, const std::string& bytes) { calctest::WriteFile(Dir() / name, bytes); }
  // Runs vlrpt with the tail and the key script; extra is put before the command (VAR=value).
  int RunWith(const std::string& tail, const std::string& keys, const std::string& extra = "") {
    std::filesystem::remove(Dir() / "dump.txt");
    calctest::WriteFile(Dir() / "keys.txt", keys);
    const std::string cmd = "cd '" + Dir().string() +
                            "' && env -u VLTR_LPT1 VLTR_SOUND=off VLTR_TODAY=12-24-2026 "
                            "VLTR_SCREEN_DUMP=dump.txt VLTR_KEYS=@keys.txt " + extra + " ./vlrpt " +
                            tail + " 2>stderr.txt >stdout.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string LastScreen() const {
    auto s = Screens();
    return s.empty() ? std::string() : s.back();
  }
};

// A list report of the rides to the destination.
inline std::string RideList(const std::string& type, const std::string& extra = "") {
  return Lines({"File: RIDE", "Type: " + type, "Fields: NAME", "Fields: Total MILES", "Fields: RBIKE"}) +
         extra + Lines({".Enddef", "Rides", ".Data", "@@@@@@@@ @@@@@ @@@@@@", ".Enddata", "Total    @@@@@"});
}

}  // namespace rpt
