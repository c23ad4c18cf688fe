// The record on screen: fields shown by display type, numbers' pictures, screen text.
#include "forms/record_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/screen.h"
#include "console/tones.h"
#include "forms/cells.h"
#include "forms/form_definition.h"
#include "forms/record_file.h"
#include "services/calendar.h"
#include "services/screenlib.h"

namespace forms {

services::Result<void> ShowGeneralScreen(const SessionSetting& s, std::string_view name) {
  if (!s.screens.general) return {};
  return services::ShowScreen(name, *s.screens.general);
}

services::Result<void> ShowFormScreen(const FormSession& s) {
  if (!s.screens.forms) return {};
  return services::ShowScreen(s.name, *s.screens.forms);
}

void ShowKeyLine(const SessionSetting& s) {
  if (s.screens.keyLineLibrary) (void)services::ShowScreen(s.screens.keyLine, *s.screens.keyLineLibrary);
  else (void)ShowGeneralScreen(s, "FUNKEY");
}

std::string FieldText(int row, int first, int last) {
  if (last < first) return {};
  return console::ReadScreenText(row, first, last - first + 1);
}

std::string NumericTextOf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '(') c = '-';
    if (std::strchr("0123456789+-.EeDd", c) && c != 0) out += c;
  }
  out.resize(text.size(), ' ');
  return out;
}

std::string NumericText(int row, int first, int last) {
  return NumericTextOf(FieldText(row, first, last));
}

double Val(std::string_view t) {
  size_t i = 0;
  auto skip = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  skip();
  std::string num;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    skip();
    if (i >= t.size()) break;
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      num += c;
      digits = true;
    } else if (c == '.' && !point) {
      num += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (i < t.size() && std::strchr("EeDd", t[i])) {
    size_t j = i + 1;
    std::string ex = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex += t[j++];
    bool exDigits = false;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
      ex += t[j++];
      exDigits = true;
    }
    if (exDigits) num += ex;
  }
  double v = std::strtod(num.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

std::string NumberPicture(double v, int w, int d, int type) {
  if (!std::isfinite(v) || w < 1) return {};
  if (w == 1) {
    if (v > 9 || v < 0) return {};
    long digit = static_cast<long>(std::floor(v + 0.5));
    if (digit > 9) return {};
    return std::string(1, static_cast<char>('0' + digit));
  }
  const bool money = type == ft::kMoney;
  if (money && w == 5) d = 2;  // the "$$.##" picture
  d = std::clamp(d, 0, 15);
  // Built in place, without a string per part: reports draw one for every number they print.
  static constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double scale = kPow10[d];
  const double scaled = std::floor(std::fabs(v) * scale + 0.5);
  if (scaled > 9.0e15) return {};
  const long long m = static_cast<long long>(scaled);
  const long long p = static_cast<long long>(scale);
  long long whole = m / p;
  long long frac = m % p;
  const bool negative = v < 0 && m > 0;
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  const int commas = (n - 1) / 3;
  const int room = w - (d > 0 ? d + 1 : 0) - commas - (negative ? 1 : 0) - (money ? 1 : 0);
  if (n > room) return {};
  const int length = (negative ? 1 : 0) + (money ? 1 : 0) + n + commas + (d > 0 ? d + 1 : 0);
  std::string text(static_cast<size_t>(std::max(w, length)), ' ');
  size_t at = text.size() - static_cast<size_t>(length);
  if (negative) text[at++] = '-';
  if (money) text[at++] = '$';
  for (int i = n - 1; i >= 0; --i) {
    text[at++] = digits[i];
    if (i > 0 && i % 3 == 0) text[at++] = ',';
  }
  if (d > 0) {
    text[at++] = '.';
    for (int i = d - 1; i >= 0; --i, frac /= 10) text[at + static_cast<size_t>(i)] = static_cast<char>('0' + frac % 10);
  }
  return text;
}

bool ShowNumber(const FormSession& s, int f, double value, int displayType) {
  FieldInfoData i = FieldInfo(s, f);
  int w = i.last - i.first + 1;
  std::string pic = NumberPicture(value, w, FieldWord(s, 1, f, dw::kDecimals), displayType);
  if (pic.empty()) {
    if (w != 1) console::BeepError();
    return false;
  }
  // Minutes and seconds after a ":" of the form read as a time: 1:05:30, not 1: 5:30. Only
  // the picture changes; the record keeps the number.
  if (displayType == ft::kInteger && w == 2 && i.first > 1 && value >= 0 && value < 10 &&
      console::CellChar(console::CellAt(i.row, i.first - 1)) == ':')
    pic[0] = '0';
  uint8_t attr = console::CellAttr(console::CellAt(i.row, i.first));
  console::Locate(i.row, i.first);
  console::PrintColored(pic, attr);
  console::Locate(i.row, i.first);
  return true;
}

static void PrintAt(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintColored(text, console::kKeepColour);
}

static std::string Printable(std::string t) {
  for (auto& c : t)
    if (c == 0) c = ' ';
  return t;
}

// Shows a value held in cell (src, slot) in field f's place by display type.
static void ShowValue(FormSession& s, int f, int type, int src, int slot) {
  FieldInfoData i = FieldInfo(s, f);
  const int w = i.last - i.first + 1;
  const int a = i.first;
  switch (type) {
    case ft::kText:
    case ft::kUpper:
    case ft::kTwoValue:
    case ft::kDigits: {
      std::string t = Printable(CellText(s, src, slot));
      t.resize(w, ' ');
      PrintAt(i.row, a, t);
      break;
    }
    case ft::kInteger:
    case ft::kSingle:
    case ft::kDouble:
    case ft::kMoney: ShowNumber(s, f, CellNumber(s, src, slot, type), type); break;
    case ft::kDate:
    case ft::kDateDayFirst: {
      int v = CellInt(s, src, slot);
      std::string t = "  -  -    ";  // no date: the separators alone
      if (v > records::kNoDate) {
        t = services::SerialToDate(v);
        if (type == ft::kDateDayFirst) t = t.substr(3, 2) + "-" + t.substr(0, 2) + t.substr(5);
      }
      PrintAt(i.row, a, t);
      break;
    }
    case ft::kPhone:
    case ft::kSsn:
    case ft::kZip: {
      // The stored digits into the parts of the picture; its marks stay as drawn.
      const FieldKindInfo& k = KindInfo(type);
      const std::string t = Printable(CellText(s, src, slot));
      for (const PicturePart& p : k.parts) PrintAt(i.row, a + p.column, PartOfStored(p, t, k.storedLength));
      break;
    }
    default: break;  // no display type: a field of a dropped look-up file shows nothing
  }
}

void ShowField(FormSession& s, int f, bool allFields) {
  FieldInfoData i = FieldInfo(s, f);
  const int type = FieldWord(s, 1, f, dw::kType);
  const int w = i.last - i.first + 1;
  console::Locate(i.row, i.first);
  console::ShowCursor(false);
  const int g = FieldWord(s, 1, f, dw::kLookField);
  const int slot = i.slot;
  const bool open = SlotIsOpen(s, slot) && g >= 1 && g <= FieldCount(s, slot);
  if (type == ft::kLookDisplay) {
    int r = CellInt(s, f, 1);
    if (open && r >= 1 && r <= SlotRecordCount(s, slot) && ReadRecord(s, slot, r))
      ShowValue(s, f, i.displayType, g, slot);
    else
      PrintAt(i.row, i.first, std::string(w, ' '));
  } else if (type == ft::kLookValue) {
    if (!open) return;
    if (allFields) ShowValue(s, f, i.displayType, f, 1);
    else ShowValue(s, f, i.displayType, g, slot);
  } else if (type == ft::kChoice) {
    int r = CellInt(s, f, 1);
    std::string t;
    if (open && r > 0 && r <= SlotRecordCount(s, slot)) {
      if (!allFields || ReadRecord(s, slot, r)) t = Printable(ValueText(s, g, slot));
    }
    t.resize(w, ' ');
    PrintAt(i.row, i.first, t);
  } else {
    ShowValue(s, f, type, f, 1);
  }
}

void ShowRecord(FormSession& s, int slot, int r, int field) {
  if (!ReadRecord(s, slot, r)) return;
  if (IsDeleted(s, slot)) return;
  if (field != 0) {
    ShowField(s, field, false);
    return;
  }
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) ShowField(s, f, true);
}


}  // namespace forms
