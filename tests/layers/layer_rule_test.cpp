// The layer rule of CONTRIBUTING.md, checked over the source tree: a folder includes only
// headers of its own layer or below, and import/ and export/ include no program's header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each folder's layer, lowest first; a folder not listed (tests, bench, data) is not checked.
// The longest name that starts a path decides (charts/graphics before charts).
struct Layer {
  const char* folder;
  int level;
};
constexpr Layer kLayers[] = {
    {"console", 0},   {"services", 1},  {"records", 2},   {"exchange", 2},
    {"forms", 3},     {"picklist", 3},  {"charts/graphics", 3}, {"ridestudy", 3},
    {"mainlog", 4},   {"report", 4},    {"summary", 4},   {"graphdata", 4},
    {"charts", 4},    {"gearcalc", 4},  {"tirecalc", 4},  {"tools", 4},
    {"import", 4},    {"export", 4},
};

const Layer* LayerOf(const std::string& path) {
  const Layer* found = nullptr;
  for (const Layer& l : kLayers) {
    const std::string f = l.folder;
    if ((path == f || path.rfind(f + "/", 0) == 0) && (!found || f.size() > std::string(found->folder).size()))
      found = &l;
  }
  return found;
}

bool IsCommandLinePart(const Layer& l) {
  return std::string(l.folder) == "import" || std::string(l.folder) == "export";
}

// "file: includes header" for every include of the tree under root that breaks the rule.
std::vector<std::string> IncludesBackUp(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
    const std::string file = fs::relative(e.path(), root).generic_string();
    const Layer* from = LayerOf(file);
    if (!from) continue;
    std::ifstream in(e.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, m, include)) continue;
      const Layer* to = LayerOf(m[1].str());
      if (!to || to == from) continue;
      const bool up = to->level > from->level;
      const bool programHeader = IsCommandLinePart(*from) && to->level == 4;
      if (up || programHeader) found.push_back(file + ": includes " + m[1].str());
    }
  }
  return found;
}

TEST(LayerRule, NoIncludeRunsBackUp) {
  const std::vector<std::string> found = IncludesBackUp(VLTR_SOURCE_DIR);
  std::string all;
  for (const std::string& f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

// The check itself, on a small tree: each way up is found, the ways down and across are not.
TEST(LayerRule, TellsEachIncludeThatRunsUp) {
  testdir::TempDir dir;
  const struct {
    const char* file;
    const char* includes;
    bool breaks;
  } cases[] = {
      {"services/a.cpp", "mainlog/vltrlog.h", true},
      {"console/b.h", "services/files.h", true},
      {"charts/graphics/c.cpp", "charts/vlgrph.h", true},
      {"export/d.cpp", "report/run.h", true},
      {"forms/e.cpp", "records/codec.h", false},
      {"graphdata/f.cpp", "summary/compile.h", false},
      {"charts/g.cpp", "charts/graphics/fill.h", false},
      {"export/h.cpp", "forms/forms.h", false},
  };
  for (const auto& c : cases) {
    fs::create_directories(fs::path(c.file).parent_path());
    std::ofstream(c.file) << "#include \"" << c.includes << "\"\n#include <vector>\n";
  }
  const std::vector<std::string> found = IncludesBackUp(dir.path());
  for (const auto& c : cases) {
    const std::string line = std::string(c.file) + ": includes " + c.includes;
    EXPECT_EQ(std::find(found.begin(), found.end(), line) != found.end(), c.breaks) << line;
  }
}

}  // namespace
