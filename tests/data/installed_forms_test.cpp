#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "services/calendar.h"
#include "services/errortrap.h"
#include "services/files.h"
#include "services/screenlib.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "forms/editor.h"
#include "forms/forms.h"
#include "forms/index.h"
#include "forms/search.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/format_frm.h"
#include "tools/mkdata/vll_text.h"
#include "tests/support/logbook.h"
#include "tests/forms/opened.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(VLTR_SOURCE_DIR) / "data" / "forms";
const fs::path kShare = VLTR_SHARE_DIR;

using testdir::ReadBytes;

std::vector<fs::path> FormSources() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(kSources))
    if (e.path().string().ends_with(".FRM.txt")) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}
std::string BaseName(const fs::path& source) {  // RIDE.FRM.txt -> RIDE
  std::string n = source.filename().string();
  return n.substr(0, n.find('.'));
}

TEST(InstalledForms, AllNineAreThere) {
  std::set<std::string> names;
  for (const auto& s : FormSources()) names.insert(BaseName(s));
  EXPECT_EQ(names, (std::set<std::string>{"BIKE", "EVENTS", "GOALS", "MISC", "RIDE", "RIDERS",
                                          "ROUTE", "SYSTEM", "~VLTRLOG"}));
}

TEST(InstalledForms, CompileDumpCompileGivesTheSameBytes) {
  const auto library = ReadBytes(kShare / "VLTRLOG.VLL");
  std::vector<std::string> sources, dumped;
  for (const auto& src : FormSources()) {
    const std::string name = BaseName(src);
    const std::string text = testdir::ReadFile(src);
    sources.push_back(text);
    const auto frm = mkdata::CompileFrm(text);
    EXPECT_EQ(frm, ReadBytes(kShare / (name + ".FRM"))) << name;
    EXPECT_EQ(mkdata::CompileFrm(mkdata::DumpFrm(frm)), frm) << name;
    const std::string whole = mkdata::frm::DumpFormSource(frm, library, name);
    EXPECT_EQ(mkdata::CompileFrm(whole), frm) << name;
    dumped.push_back(whole);
  }
  // The form library as the build makes it, from the sources and from their dumps.
  EXPECT_EQ(mkdata::vll::CompileLibrary(mkdata::frm::LibraryText(sources)), library);
  EXPECT_EQ(mkdata::vll::CompileLibrary(mkdata::frm::LibraryText(dumped)), library);
  EXPECT_EQ(mkdata::vll::CompileLibrary(mkdata::vll::DumpLibrary(library)), library);
  const auto dat = ReadBytes(kShare / "~VLTRLOG.DAT");
  EXPECT_EQ(mkdata::CompileDat(testdir::ReadFile(kSources / "~VLTRLOG.DAT.txt")), dat);
  EXPECT_EQ(mkdata::CompileDat(mkdata::DumpDat(dat)), dat);
}

// The installed files in a logbook directory, opened with the engine.
class Logbook : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::CopyInstalledData(dir_);
    console::StartHeadlessConsole("");
    services::TrapSettings t;
    t.policy = services::TrapPolicy::kContinueNotDone;
    services::InstallErrorTrap(t);
    auto block = services::LoadImage("VLTRLOG.VLL");
    ASSERT_TRUE(block);
    library_ = mkdata::vll::ReadLibraryBlock(*block);
  }
  // 1-based byte position of field f of the open form.
  int Position(const forms::FormSession& s, int f) { return s.cellOffset[1][f] + 1; }
  int Width(const forms::FormSession& s, int f) { return forms::FieldWord(s, 1, f, forms::dw::kWidth); }
  int Type(const forms::FormSession& s, int f) { return forms::FieldWord(s, 1, f, forms::dw::kType); }
  const mkdata::vll::Screen* FindScreen(const std::string& name) {
    for (const auto& sc : library_.screens)
      if (sc.name == name) return &sc;
    return nullptr;
  }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  mkdata::vll::Library library_;
};

TEST_F(Logbook, RideRecordHoldsEveryGivenPosition) {
  forms::FormSession s;
  ASSERT_EQ(forms::RecordsOf(forms::OpenForm(s, "RIDE")), 0);
  EXPECT_EQ(forms::RecordLength(s), 280);
  EXPECT_EQ(forms::FieldCount(s), 67);
  const std::map<int, std::pair<int, int>> at = {
      {1, {2, 2}},   {2, {4, 2}},   {3, {6, 2}},   {4, {8, 2}},   {5, {10, 2}},  {6, {12, 2}},
      {7, {14, 1}},  {8, {15, 2}},  {9, {17, 1}},  {10, {18, 2}}, {11, {20, 4}}, {13, {25, 2}},
      {15, {29, 4}}, {16, {33, 2}}, {17, {35, 2}}, {18, {37, 2}}, {19, {39, 2}}, {20, {41, 2}},
      {21, {43, 2}}, {22, {45, 2}}, {23, {47, 2}}, {26, {53, 2}}, {27, {55, 2}}, {28, {57, 2}},
      {29, {59, 2}}, {32, {65, 2}}, {34, {69, 2}}, {35, {71, 2}}, {36, {73, 2}}, {37, {75, 2}},
      {47, {127, 2}}, {67, {279, 2}}};
  for (const auto& [f, pw] : at) {
    EXPECT_EQ(Position(s, f), pw.first) << "field " << f;
    EXPECT_EQ(Width(s, f), pw.second) << "field " << f;
  }
  EXPECT_EQ(Type(s, 1), forms::ft::kDate);
  EXPECT_EQ(Type(s, 11), forms::ft::kSingle);
  EXPECT_EQ(Type(s, 15), forms::ft::kSingle);
  EXPECT_NE(forms::FieldWord(s, 1, 15, forms::dw::kProtected), 0);
  EXPECT_EQ(forms::FieldWord(s, 1, 7, forms::dw::kValue2), 'P');
  // The choice fields and their look-up files.
  const std::map<int, std::pair<std::string, int>> looks = {
      {2, {"BIKE", 1}},     {8, {"MISC", 1}},      {10, {"ROUTE", 1}},   {17, {"~VLTRLOG", 1}},
      {19, {"MISC", 2}},    {20, {"MISC", 2}},     {21, {"MISC", 2}},    {35, {"~VLTRLOG", 2}}};
  for (const auto& [f, look] : looks) {
    EXPECT_EQ(Type(s, f), forms::ft::kChoice) << f;
    EXPECT_EQ(forms::LookupName(s, f), look.first) << f;
    EXPECT_EQ(forms::FieldWord(s, 1, f, forms::dw::kLookField), look.second) << f;
    EXPECT_NE(forms::FieldSlot(s, f), 0) << f;
  }
  // Row 10, columns 10 to 19 are free for the weekday's name.
  for (int f = 1; f <= 67; ++f) {
    forms::FieldInfoData i = forms::FieldInfo(s, f);
    EXPECT_FALSE(i.row == 10 && i.last >= 10 && i.first <= 19) << f;
  }
  const auto* screen = FindScreen("RIDE");
  ASSERT_NE(screen, nullptr);
  for (int c = 10; c <= 19; ++c) EXPECT_EQ(screen->cells[9 * 80 + c - 1] & 0xFF, ' ');
}

TEST_F(Logbook, OtherLayoutsHoldTheirPositions) {
  forms::FormSession s;
  ASSERT_EQ(forms::RecordsOf(forms::OpenForm(s, "GOALS")), 0);
  EXPECT_EQ(forms::RecordLength(s), 85);
  EXPECT_EQ(Position(s, 1), 2);
  EXPECT_EQ(Width(s, 1), 4);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(Position(s, 2 * m), 6 * m);
    EXPECT_EQ(Type(s, 2 * m), forms::ft::kInteger);
    EXPECT_EQ(Position(s, 2 * m + 1), 6 * m + 2);
    EXPECT_EQ(Type(s, 2 * m + 1), forms::ft::kSingle);
  }
  EXPECT_EQ(Position(s, 26), 78);
  EXPECT_EQ(Position(s, 27), 82);
  struct Layout {
    const char* form;
    int length, field, position, width;
  } layouts[] = {
      {"SYSTEM", 129, 1, 2, 30},  {"SYSTEM", 129, 15, 129, 1}, {"BIKE", 176, 1, 2, 12},
      {"ROUTE", 425, 1, 2, 15},   {"MISC", 51, 1, 2, 12},      {"MISC", 51, 2, 14, 8},
      {"~VLTRLOG", 23, 1, 2, 5},  {"~VLTRLOG", 23, 2, 7, 8},   {"~VLTRLOG", 23, 3, 15, 9},
  };
  for (const auto& l : layouts) {
    forms::FormSession f;
    ASSERT_GE(forms::RecordsOf(forms::OpenForm(f, l.form)), 0) << l.form;
    EXPECT_EQ(forms::RecordLength(f), l.length) << l.form;
    EXPECT_EQ(Position(f, l.field), l.position) << l.form << " " << l.field;
    EXPECT_EQ(Width(f, l.field), l.width) << l.form << " " << l.field;
  }
  forms::FormSession riders;
  ASSERT_EQ(forms::RecordsOf(forms::OpenForm(riders, "RIDERS")), 0);
  std::set<int> types;
  for (int f = 1; f <= forms::FieldCount(riders); ++f) types.insert(Type(riders, f));
  EXPECT_TRUE(types.count(forms::ft::kZip));
  EXPECT_TRUE(types.count(forms::ft::kPhone));
}

TEST_F(Logbook, EveryFormFitsItsScreensAndNamesItsIndexesUniquely) {
  std::set<std::string> indexNames;
  for (const auto& src : FormSources()) {
    const std::string name = BaseName(src);
    forms::FormSession s;
    ASSERT_GE(forms::RecordsOf(forms::OpenForm(s, name)), 0) << name;
    const auto* screen = FindScreen(name);
    ASSERT_NE(screen, nullptr) << name;
    EXPECT_NE(FindScreen(mkdata::frm::HelpScreenName(name)), nullptr) << name;
    int used = 1;
    std::set<std::pair<int, int>> cells;
    for (int f = 1; f <= forms::FieldCount(s); ++f) {
      forms::FieldInfoData i = forms::FieldInfo(s, f);
      used += Width(s, f);
      for (int c = i.first; c <= i.last; ++c) {
        EXPECT_TRUE(cells.insert({i.row, c}).second) << name << " field " << f << " overlaps";
        const auto attr = screen->cells[(i.row - 1) * 80 + c - 1] >> 8;
        EXPECT_TRUE(attr == 0x70 || attr == 0x30) << name << " field " << f << " column " << c;
      }
      if (forms::FieldWord(s, 1, f, forms::dw::kIndexed)) {
        EXPECT_TRUE(indexNames.insert(forms::FieldName(s, 1, f)).second) << name << " " << f;
      }
      const int t = Type(s, f);
      if (t == forms::ft::kDate) {
        EXPECT_EQ(screen->cells[(i.row - 1) * 80 + i.first + 1] & 0xFF, '-') << name << " " << f;
        EXPECT_EQ(screen->cells[(i.row - 1) * 80 + i.first + 4] & 0xFF, '-') << name << " " << f;
      }
    }
    EXPECT_EQ(used, forms::RecordLength(s)) << name;
  }
}

TEST_F(Logbook, FixedListsNameTheDaysInRecordsOneToSeven) {
  forms::FormSession s;
  ASSERT_EQ(forms::RecordsOf(forms::OpenForm(s, "~VLTRLOG")), 9);
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int r = 1; r <= 7; ++r) {
    ASSERT_TRUE(forms::ReadRecord(s, 1, r));
    std::string day = forms::CellText(s, 3, 1);
    EXPECT_EQ(day.substr(0, day.find_last_not_of(' ') + 1), days[r - 1]);
  }
  // The ride form's choice lists come from it.
  forms::FormSession ride;
  ASSERT_EQ(forms::RecordsOf(forms::OpenForm(ride, "RIDE")), 0);
  for (const auto& list : ride.choices)
    if (list.field == 17) {
      EXPECT_EQ(list.texts.size(), 9u);
    }
}

TEST(FormFormat, HandMadeDefinitionsDumpExactly) {
  // Unread words, an odd tail byte, header words, a cut-short block, a damaged width sum.
  auto image = [](std::vector<int16_t> w, uint16_t seg, uint16_t off, int tail) {
    mkdata::Image im;
    im.segment = seg;
    im.offset = off;
    for (int16_t x : w) {
      im.block.push_back(static_cast<uint8_t>(x & 0xFF));
      im.block.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
    }
    if (tail >= 0) im.block.push_back(static_cast<uint8_t>(tail));
    im.length = static_cast<uint16_t>(im.block.size());
    return mkdata::MakeImage(im);
  };
  std::vector<int16_t> two(60, 0);
  two[0] = 2, two[1] = 20, two[2] = 77, two[19] = -5;
  two[21] = 3, two[22] = 5, two[23] = 14, two[24] = 10, two[25] = 7, two[37] = 9;
  two[41] = 4, two[42] = 1, two[43] = 1, two[44] = 1, two[45] = 14, two[46] = 'Y', two[47] = 0;
  two[52] = 'a' | ('b' << 8), two[53] = ' ' | ('c' << 8);  // a name with a blank inside
  std::vector<int16_t> wide = two;
  wide[24] = 30;
  std::vector<int16_t> cut(two.begin(), two.begin() + 30);
  std::vector<int16_t> full(1401, 0);
  full[0] = 1, full[1] = 2, full[21] = 1, full[22] = 1, full[23] = 1, full[24] = 1, full[25] = 1;
  const std::vector<std::vector<uint8_t>> cases = {
      image(two, 0, 0, -1), image(two, 0x1234, 0x0010, 0x5A), image(wide, 0, 0, -1),
      image(cut, 0, 0, -1), image(full, 0, 0, -1),          image({}, 0, 0, -1),
      image({-3}, 0, 0, 7)};
  for (const auto& bytes : cases) {
    std::string text = mkdata::DumpFrm(bytes);
    EXPECT_EQ(mkdata::CompileFrm(text), bytes) << text;
  }
}

TEST(FormFormat, SourceFaultsNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"form length 10\nfield 1 A 1,1-9 9 text\nfield 2 B 2,1-9 5 text\n", 0, "more than the record length"},
      {"form length 10\nfield 1 A 1;1-9 9 text\n", 2, "ROW,FIRST-LAST"},
      {"form length 10\nfield 2 A 1,1-9 9 text\n", 2, "numbered"},
      {"form length 10\nfield 1 A 1,1-9 9 text bogus\n", 2, "unknown option"},
      {"form length 10\nfield 1 TOOLONGNAME 1,1-9 9 text\n", 2, "longer than 8"},
      {"field 1 A 1,1-9 9 text\n", 0, "form length"},
      {"form length 10\nscreen X from 1,1 to 1,80\n|x|\n", 2, "no \"end\""},
  };
  for (const auto& c : cases) {
    try {
      mkdata::CompileFrm(c.text);
      ADD_FAILURE() << c.text;
    } catch (const mkdata::Error& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(RecordFormat, RecordsAndTailsRoundTrip) {
  const std::vector<std::vector<uint8_t>> cases = {
      {' ', 'a', 'b', '!', 'c', 'd'},
      {' ', 0, 1, 2, '"', '\\', 0xE9, 0xFF, '!', 'x', 'y', 'z', 'q', 'r', 's', 't'},
      {'x', 'y', 'z'},
      {},
  };
  for (const auto& bytes : cases) {
    std::string text = mkdata::DumpDat(bytes);
    EXPECT_EQ(mkdata::CompileDat(text), bytes) << text;
  }
  EXPECT_THROW(mkdata::CompileDat("length 3\nrecord \"ab\"\n"), mkdata::Error);
  EXPECT_THROW(mkdata::CompileDat("record \"ab\"\n"), mkdata::Error);
}

}  // namespace

namespace {

void PutRecords(const std::string& name, int length, const std::vector<std::pair<int, std::string>>& texts,
                int count) {
  std::string all;
  for (int r = 0; r < count; ++r) {
    std::string rec(length, ' ');
    for (const auto& [pos, text] : texts) {
      const std::string t = text + std::to_string(r + 1);
      rec.replace(pos - 1, t.size(), t);
    }
    all += rec;
  }
  std::ofstream(name, std::ios::binary) << all;
}

TEST_F(Logbook, ARideTypedIntoTheFormIsStoredAtItsPositions) {
  setenv("VLTR_TODAY", "03-15-1990", 1);
  PutRecords("BIKE.DAT", 176, {{2, "Bike"}}, 2);
  PutRecords("MISC.DAT", 51, {{2, "!Type"}, {14, "Sky"}}, 2);
  const services::ScreenLibrary formLibrary = services::LoadLibrary("VLTRLOG.VLL");
  forms::FormSession s;
  s.screens.forms = &formLibrary;
  ASSERT_EQ(forms::RecordsOf(forms::OpenForm(s, "RIDE")), 0);
  forms::LoadIndexes(s);
  forms::NewBlankRecord(s);
  EXPECT_EQ(console::ReadScreenText(2, 10, 10), "03-15-1990");
  // "b" fills Grade and moves on; the first Tab only confirms that, the second passes the
  // route list, which has no entries.
  console::StartHeadlessConsole(
      "Enter Enter Enter Space Down Enter \"2\" Enter \"30\" \"0\" Enter \"9\" Enter \"p\" "
      "Space Enter \"b\" Tab Tab \"40\" Enter Esc");
  int f = 1;
  forms::Visit v;
  for (;;) {
    v = forms::VisitField(s, f, v);
    int next = forms::NextField(s, f, v.exit, v.cursorColumn);
    if (next == 0) break;
    f = next;
  }
  EXPECT_EQ(f, 12);
  EXPECT_EQ(console::ReadScreenText(2, 27, 12), "Bike2       ");
  ASSERT_TRUE(forms::StoreRecord(s, 1));
  auto rec = ReadBytes("RIDE.DAT");
  ASSERT_EQ(rec.size(), 280u);
  auto at = [&](int pos) { return static_cast<int16_t>(rec[pos - 1] | (rec[pos] << 8)); };
  auto single = [&](int pos) {
    float v;
    std::memcpy(&v, &rec[pos - 1], 4);
    return v;
  };
  EXPECT_EQ(rec[0], ' ');
  EXPECT_EQ(at(2), services::DateToSerial("03-15-1990"));
  EXPECT_EQ(at(4), 2);
  EXPECT_EQ(at(6), 2);
  EXPECT_EQ(at(8), 30);
  EXPECT_EQ(at(10), 0);
  EXPECT_EQ(at(12), 9);
  EXPECT_EQ(rec[13], 'P');
  EXPECT_EQ(at(15), 1);
  EXPECT_EQ(rec[16], 'B');
  EXPECT_EQ(at(18), 0);  // no route: the list was empty
  EXPECT_EQ(single(20), 40.0f);
  EXPECT_EQ(single(29), 0.0f);
  EXPECT_EQ(at(127), 0);
  EXPECT_EQ(at(279), 0);
  EXPECT_EQ(std::string(rec.begin() + 92, rec.begin() + 122), std::string(30, ' '));
  // The keys were entered into the indexes for the next session.
  forms::SaveIndexes(s, 2);
  EXPECT_TRUE(fs::exists("RDATE.NDX"));
  unsetenv("VLTR_TODAY");
}

}  // namespace
