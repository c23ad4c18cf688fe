#include "report/chooser.h"

#include "services/text.h"
#include <algorithm>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "forms/editor.h"
#include "picklist/pick_list.h"
#include "report/status.h"
#include "services/directory.h"
#include "services/text.h"

namespace report {

namespace {

using services::Trim;

}  // namespace

std::string EditText(int row, int col, int width, std::string_view text, int attr, bool* esc) {
  std::string shown(text.substr(0, width));
  shown.resize(width, ' ');
  WriteAt(row, col, shown, attr);
  console::Locate(row, col);
  forms::ExitKeys keys{};
  keys[0] = {32, 255};
  keys[1] = {console::ch::kEnter, 0};
  keys[2] = {console::ch::kEsc, 0};
  bool changed = false, insert = false;
  forms::EditExit exit;
  do {
    forms::EditLine(changed, exit, keys, col, col + width - 1, insert);
  } while (exit.code != 1);
  if (esc) *esc = exit.IsKey(console::ch::kEsc);
  console::ShowCursor(false);
  return console::ReadScreenText(row, col, width);
}

std::string ChooseFile(std::string pattern, std::string_view title, const console::ColourSet& colours) {
  std::vector<console::CellWord> saved(4 * 80);
  console::SaveBox(1, 1, 4, 80, saved);
  const int row = console::CursorRow(), col = console::CursorColumn();
  DrawDoubleFrame(colours[2]);
  console::PaintBox(4, 3, 4, 80, 8);
  WriteAt(2, 3, title, colours[2]);
  const int fieldCol = 3 + static_cast<int>(title.size());
  const int width = std::max(1, 78 - static_cast<int>(title.size()) - 3);
  console::PaintBox(2, fieldCol, 2, 78, 112);
  WriteAt(2, fieldCol, pattern.substr(0, width), 112);
  std::string chosen;
  // Esc in the pattern gives up the choice as an emptied pattern does.
  auto editPattern = [&] {
    bool esc = false;
    pattern = services::Trim(EditText(2, fieldCol, width, pattern, 112, &esc));
    if (esc) pattern.clear();
  };
  while (true) {
    if (pattern.empty()) break;
    if (services::CountFiles(pattern) == 0) {
      WriteAt(25, 1, "No Files Found", 12);
      editPattern();
      WriteAt(25, 1, std::string(14, ' '), 7);
      continue;
    }
    std::vector<std::string> names = services::ReadFileNames(pattern);
    if (names.size() == 1 && pattern.find('*') == std::string::npos) {
      chosen = names[0];
    } else {
      std::sort(names.begin(), names.end());
      std::vector<std::string> items(1);
      items.insert(items.end(), names.begin(), names.end());
      console::Locate(4, 1);
      const std::optional<int> choice = picklist::PickModal(items, 12, 25, colours);
      if (!choice || *choice >= static_cast<int>(items.size())) {
        editPattern();
        continue;
      }
      chosen = items[*choice];
    }
    break;
  }
  std::string result;
  if (!pattern.empty() && !services::Trim(chosen).empty()) {
    size_t cut = pattern.find_last_of("\\/:");
    result = services::Trim((cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1)) + chosen);
  }
  console::RestoreBox(1, 1, 4, 80, saved);
  console::Locate(row, col);
  return result;
}

}  // namespace report
