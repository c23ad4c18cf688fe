#include "gearcalc/wide_layout.h"

#include <array>
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "forms/forms.h"

namespace gearcalc {

namespace {

void WriteAt(int row, int col, std::string_view text, int colour = console::kKeepColour) {
  console::Locate(row, col);
  console::PrintColored(text, colour);
}

// Where cog 11, 12 or 13 is typed: below cog 10, in the cog fields' columns.
forms::FieldInfoData WideCogPlace(const Calculator& c, int cog) {
  forms::FieldInfoData i = forms::FieldInfo(c.form, field::kCog1);
  i.row = layout::WideValueRow(cog);
  return i;
}

std::string TeethText(int teeth, const forms::FieldInfoData& at) {
  const int width = at.last - at.first + 1;
  if (teeth == 0) return std::string(static_cast<size_t>(width), ' ');
  std::string text = forms::NumberPicture(teeth, width, 0, forms::ft::kInteger);
  return text.empty() ? std::to_string(teeth) : text;
}

}  // namespace

void PlaceCogFields(Calculator& c, bool wide) {
  for (int k = 0; k < kFormCogs; ++k)
    c.form.form[1][static_cast<size_t>(20 * (field::kCog1 + k) + forms::dw::kRow)] =
        static_cast<int16_t>(wide ? layout::WideValueRow(k + 1) : c.formCogRows[static_cast<size_t>(k)]);
}

void LayOutCogs(Calculator& c, bool wide) {
  if (wide == c.wideShown) return;
  forms::FormSession& s = c.form;
  std::array<std::string, kFormCogs> texts;
  for (int k = 0; k < kFormCogs; ++k) {
    const forms::FieldInfoData i = forms::FieldInfo(s, field::kCog1 + k);
    texts[static_cast<size_t>(k)] = forms::FieldText(i.row, i.first, i.last);
  }
  const forms::FieldInfoData cog1 = forms::FieldInfo(s, field::kCog1);
  const int width = cog1.last - cog1.first + 1;
  for (int row = layout::kAreaTop + 2; row <= layout::kAreaBottom; ++row) {
    WriteAt(row, layout::kAreaLeft, std::string(static_cast<size_t>(width), ' '), c.areaColour);
    WriteAt(row, layout::kAreaLeft + width, std::string(static_cast<size_t>(38 - width), ' '));
  }
  PlaceCogFields(c, wide);
  c.wideShown = wide;
  for (int k = 0; k < kFormCogs; ++k) {
    const forms::FieldInfoData i = forms::FieldInfo(s, field::kCog1 + k);
    WriteAt(i.row, i.first, texts[static_cast<size_t>(k)], c.fieldColour);
  }
  if (!wide) return;
  for (int cog = kFormCogs + 1; cog <= kMaxCogs; ++cog) ShowWideCog(c, cog);
}

void ShowWideCog(const Calculator& c, int cog) {
  const forms::FieldInfoData at = WideCogPlace(c, cog);
  WriteAt(at.row, at.first, TeethText(c.wideCogs[static_cast<size_t>(cog - kFormCogs - 1)], at),
          c.fieldColour);
}

forms::Visit VisitWideCog(Calculator& c, int f, const forms::Visit& previous) {
  forms::FormSession& s = c.form;
  const int k = f - field::kCog11;
  const forms::FieldInfoData at = WideCogPlace(c, kFormCogs + 1 + k);
  forms::ExitKeys keys = forms::StandardExitKeys();
  int lowest = 0, highest = 0;
  forms::AllowedRange(forms::ft::kInteger, lowest, highest);
  forms::SetAllowed(keys, lowest, highest);
  forms::Visit v;
  console::Locate(at.row, at.first);
  forms::EditLine(v.changed, v.exit, keys, at.first, at.last, s.insertMode,
                  forms::MovedOnItsOwn(previous.exit));
  v.cursorColumn = console::CursorColumn();
  const std::string typed = forms::NumericText(at.row, at.first, at.last);
  const int teeth = typed.find_first_not_of(' ') == std::string::npos ? 0 : TeethFromField(forms::Val(typed));
  c.wideCogs[static_cast<size_t>(k)] = teeth;
  ShowWideCog(c, kFormCogs + 1 + k);
  if (v.changed) s.formChanged = true;
  return v;
}

int WideCogMove(int f, const forms::EditExit& exit) {
  namespace scan = console::scan;
  switch (exit.code) {
    case 1:
      if (exit.IsKey(console::ch::kEsc) || exit.key.empty()) return 0;
      return f < field::kLastWide ? f + 1 : 1;
    case scan::kRight:
    case scan::kDown: return f < field::kLastWide ? f + 1 : 1;
    case scan::kShiftTab:
    case scan::kLeft:
    case scan::kUp: return f - 1;
    case scan::kCtrlHome: return 1;
    case scan::kCtrlEnd: return field::kLastWide;
    default: return 0;
  }
}

}  // namespace gearcalc
