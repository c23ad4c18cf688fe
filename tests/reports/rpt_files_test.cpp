// The installed report specifications read by the rules of their format, without the
// report generator: every field they name is a field of their record file's form, every
// layout section has one slot per value it is given, and nothing in them reads as
// something else (a line that is taken for a marker, an arithmetic tail that starts late).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "services/text.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// The build supplies both folders as string literals: the installed files under test lie in the
// first, the form sources that name their fields in the second.
const std::string kShare = VLTR_SHARE_DIR;
const std::string kSource = VLTR_SOURCE_DIR;
constexpr char kSlot = '\xF0';

// The field names of a form source (data/forms/NAME.FRM.txt or data/reports/NAME.FRM.txt).
std::set<std::string> FormFields(const std::string& name) {
  // Names from both folders go into one set. A folder without the file adds nothing, since a
  // stream that failed to open ends the loop at once, so an unknown name gives an empty set and
  // the caller has to check for that.
  std::set<std::string> names;
  for (const char* dir : {"/data/forms/", "/data/reports/"}) {
    std::ifstream in(kSource + dir + name + ".FRM.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string word, number, field;
      if (w >> word >> number >> field && word == "field") names.insert(field);
    }
  }
  return names;
}

std::string FirstWord(const std::string& s) { return s.substr(0, s.find(' ')); }

// Counts runs of the slot byte, not bytes: a slot three bytes wide is one, and two slots need some
// other byte between them.
int Slots(const std::string& text) {
  int runs = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == kSlot && (i == 0 || text[i - 1] != kSlot)) ++runs;
  return runs;
}

struct RptFile {
  std::map<std::string, std::string> keys;  // the last value of each key
  std::vector<std::string> entries, criteria, layout;
};

// Splits at CR LF, then takes definitions up to the .Enddef line and everything after it as
// layout. Layout lines stay untrimmed, because their width and exact marker text are checked
// later. A tail without CR LF is reported and dropped.
RptFile Parse(const std::string& bytes) {
  RptFile s;
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  bool definitions = true;
  // The key outlives its line, so a line without a colon belongs to the key before it: "Fields: A"
  // followed by "B" gives the entries A and B, while keys holds only B.
  std::string key;
  for (const std::string& line : lines) {
    if (!definitions) {
      s.layout.push_back(line);
      continue;
    }
    if (line.find(".Enddef") != std::string::npos) {
      definitions = false;
      continue;
    }
    std::string value = line;
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
      key = line.substr(0, colon + 1);
      value = line.substr(colon + 1);
    }
    value = services::Trim(value);
    s.keys[key] = value;
    if (key == "Fields:") s.entries.push_back(value);
    if (key == "Criteria:") s.criteria.push_back(value);
  }
  return s;
}

// The whole line is looked up inside the list, so a fragment counts too: "End" or a single space
// is a marker here. The leading ~ keeps .Group off position 0, which stands for no marker.
bool IsMarker(const std::string& line) {
  static const std::string markers = "~.Group .Data .Enddata .Endgroup .Endpage";
  return !line.empty() && markers.find(line) != std::string::npos && markers.find(line) > 0;
}

// The arithmetic tail begins at the first place of the operator found last of + - * /:
// that must be the first operator of the entry, or the operations before it are lost.
void CheckArithmetic(const std::string& entry, const std::set<std::string>& fields) {
  // Each operator found overwrites tail, so the last in the order + - * / wins wherever it stands.
  // "A * 2 + B" gives 2, also the first operator; "A + B * 2" gives 6 while the first is at 2, and
  // fails.
  size_t tail = std::string::npos;
  for (char op : std::string("+-*/"))
    if (const size_t at = entry.find(op); at != std::string::npos) tail = at;
  if (tail == std::string::npos) return;
  EXPECT_EQ(tail, entry.find_first_of("+-*/")) << entry;
  std::istringstream w(entry.substr(tail));
  std::vector<std::string> words;
  for (std::string x; w >> x;) words.push_back(x);
  // Words go in pairs of operator and operand: "* 2 + B x" checks 2 and B and leaves x as the
  // closing word.
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::string& operand = words[i + 1];
    if (operand == "en") break;
    // The pattern has to match before std::stod runs, as stod throws on a field name. Zero does
    // not pass as a number and is looked up as a field instead.
    const bool number = std::regex_match(operand, std::regex("[0-9.]+")) && std::stod(operand) != 0;
    if (!number) {
      EXPECT_TRUE(fields.count(operand)) << entry << ": " << operand;
    }
    EXPECT_LT(i + 2, words.size()) << entry << ": the last operand needs a word after it";
  }
}

// Entries are counted by the section they fill, and the counts are compared with the slots of the
// layout. A failed ASSERT ends the whole test, so the reports later in the list are then not
// looked at.
TEST(InstalledRptFiles, NameOnlyFieldsOfTheirFormsAndFitTheirLayouts) {
  const char* keys[] = {"RIDEQUIK", "RIDEDATE", "RIDETYPE", "RIDESPED", "RIDEBIKE", "RIDEGRAD",
                        "RIDEROUT", "RIDEMILE", "RIDEINIT", "RIDEPOWR", "RIDETHZ",  "RIDERPOS",
                        "RIDEDRFT", "RIDERTE2", "BIKE",     "ROUTE",    "EVENTS",   "RIDERS1",
                        "RIDERS2",  "RIDERS3",  "GOALS",    "MISC"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const std::string bytes = testdir::ReadFile(kShare + "/" + key + ".RPT");
    ASSERT_FALSE(bytes.empty());
    const RptFile s = Parse(bytes);
    EXPECT_EQ(s.keys.at("Type:"), "Defer");
    const std::set<std::string> fields = FormFields(s.keys.at("File:"));
    ASSERT_FALSE(fields.empty()) << s.keys.at("File:");
    // Stays empty for a report without "Formname:", so a "Form;" reference in such a report fails
    // its lookup.
    std::set<std::string> criteriaFields;
    if (s.keys.count("Formname:")) {
      criteriaFields = FormFields(s.keys.at("Formname:"));
      EXPECT_TRUE(fs::exists(kShare + "/" + s.keys.at("Formname:") + ".SCR"));
      EXPECT_TRUE(fs::exists(kShare + "/" + s.keys.at("Formname:") + ".FRM"));
    }

    int headerFields = 0, columns = 0, totals = 0, groups = 0;
    for (const std::string& entry : s.entries) {
      const std::string first = FirstWord(entry);
      if (first == "Page" || first == "Today" || first == "Now") {
        ++headerFields;
      } else if (first == "Form;") {
        ++headerFields;
        EXPECT_TRUE(criteriaFields.count(FirstWord(entry.substr(6)))) << entry;
      } else {
        std::string plain = entry;
        // A total or average is counted here and again below as a column or group, because the
        // rest of it is an ordinary field entry with a slot of its own.
        if (first == "Total" || first == "Average") {
          ++totals;
          plain = entry.substr(first.size() + 1);
          EXPECT_NE(plain.find(' '), std::string::npos) << entry << ": the field needs a word after it";
        }
        EXPECT_TRUE(fields.count(FirstWord(plain))) << entry;
        if (plain.find("Grouped") != std::string::npos) ++groups;
        else ++columns;
        CheckArithmetic(plain, fields);
      }
    }
    for (const std::string& c : s.criteria) {
      // The iterator keeps a pointer to this regex, so it has to be a named object that outlives
      // the loop.
      const std::regex term("([A-Z0-9]+) *[<>=]");
      for (std::sregex_iterator it(c.begin(), c.end(), term), end; it != end; ++it)
        EXPECT_TRUE(fields.count((*it)[1])) << c;
      std::smatch form;
      // The match refers into rest, so the body must use it before rest is cut down to the text
      // behind it.
      for (std::string rest = c; std::regex_search(rest, form, std::regex("Form; ([A-Z0-9]+)")); rest = form.suffix())
        EXPECT_TRUE(criteriaFields.count(form[1])) << c;
    }

    // The layout's sections, marker by marker.
    std::vector<std::string> header, group, data, after;
    std::vector<std::string>* into = &header;
    for (const std::string& l : s.layout) {
      EXPECT_LE(l.size(), 80u) << l;
      if (IsMarker(l)) {
        EXPECT_TRUE(l == ".Group" || l == ".Data" || l == ".Enddata" || l == ".Endgroup")
            << "a line taken for a marker: \"" << l << "\"";
        into = l == ".Group" ? &group : l == ".Data" ? &data : &after;
        // Kept as the divider between group totals and report totals for the split further down.
        if (l == ".Endgroup") after.push_back(l);
        continue;
      }
      into->push_back(l);
    }
    // The line feed keeps a slot at the end of one line apart from a slot at the start of the
    // next, which would otherwise count as one.
    auto joined = [](const std::vector<std::string>& v) {
      std::string t;
      for (const auto& l : v) t += l + "\n";
      return t;
    };
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(Slots(joined(header)), headerFields);
    if (!header.empty()) {
      EXPECT_NE(joined(header).find(std::string(30, '^')), std::string::npos);
    }
    EXPECT_EQ(Slots(joined(group)), groups);
    EXPECT_EQ(Slots(joined(data)), columns);
    // Group totals before ".Endgroup", report totals after it: each gets every total.
    std::string groupTotals, reportTotals;
    bool pastGroup = false;
    for (const std::string& l : after) {
      if (l == ".Endgroup") pastGroup = true;
      else (pastGroup || groups == 0 ? reportTotals : groupTotals) += l + "\n";
    }
    if (groups > 0) {
      EXPECT_EQ(Slots(groupTotals), totals);
    }
    // With no lines after the data, zero slots are expected even when entries ask for totals.
    EXPECT_EQ(Slots(reportTotals), after.empty() ? 0 : totals);
  }
}

}  // namespace
