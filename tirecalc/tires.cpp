#include "tirecalc/tires.h"

#include <cmath>
#include <string>

#include "console/screen.h"
#include "console/tones.h"
#include "services/text.h"

namespace tirecalc {

namespace {

// As wide as an advice line, so printing it erases what stood there.
constexpr std::string_view kEmpty = "                                    ";

// Evaluated at compile time by the static_assert below: a shorter line would leave the end of the
// previous text on the screen.
constexpr bool AllLinesFull(const AdviceBlock& block) {
  for (std::string_view line : block)
    if (line.size() != static_cast<size_t>(kAdviceWidth)) return false;
  return true;
}

// clang-format off
constexpr TireAdviceTexts kAdvice = {
    {{
        "The ideal tire pressure cannot be   ",
        "calculated yet because one of the   ",
        "three fields on the left has not yet",
        "been filled in properly.  All three ",
        "fields have to be filled in before  ",
        "any calculations can be made.       ",
        kEmpty,
        "To enter a Type of Tire, simply hit ",
        "Enter and a box with the available  ",
        "tire widths will appear.  Simply    ",
        "choose one.                         ",
        kEmpty,
        "The rider's weight and the bike's   ",
        "weight must also be entered.        ",
        kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    }},
    {{
        "The ideal tire pressure has been    ",
        "calculated.  The PSI figure should  ",
        "be used under normal weather and    ",
        "road conditions.  Adjustments may be",
        "needed in abnormal conditions.      ",
        kEmpty,
        "Remember to include the weight of   ",
        "any bags or panniers to the weight  ",
        "of the bike.                        ",
        kEmpty,
        "NOTE: Even if the PSI calculated    ",
        "is greater than the rating on your  ",
        "tire, we do NOT recommend inflating ",
        "your tires above what the tire      ",
        "manufacturers' ratings specify!!    ",
        kEmpty,
        "Road sizes: a published rule of     ",
        "thumb.  Wider sizes: 15% tire drop, ",
        "F. Berto's chart (Bicycle Quarterly)",
        "fit as psi = 120 x load / mm^1.5.   ",
    }},
};
// clang-format on
static_assert(AllLinesFull(kAdvice.cannotBlock) && AllLinesFull(kAdvice.calculatedBlock));

// The system's own short beep, one tone (not the error sequence).
constexpr std::string_view kSystemBeep = "L16O4A";

// The pressure field can show three characters; a larger value would lose its leading digit.
constexpr int kLargestShown = 999;


// The fit of the 15 % tire drop measurements: pounds on the wheel, width in millimetres.
double DropPressure(const DropSize& size, double wheelLoad) {
  return 120 * wheelLoad / std::pow(size.widthMm, 1.5);
}

// A pressure as shown: rounded half up, and only when it is above 0 and fits its three
// characters.
WheelPressure Shown(double psi) {
  const double rounded = std::floor(psi + 0.5);
  if (!(psi > 0) || !(rounded <= kLargestShown)) return {};
  return {true, static_cast<int>(rounded)};
}

// The pressure of a wheel that carries share of the total weight. A road line is in the
// total weight of an evenly shared bike, so a wheel's load counts twice on it.
double WheelPsi(const TireClass* road, const DropSize* wide, double total, double share) {
  if (road)
    return total * 2 * share * static_cast<double>(road->slope) +
           static_cast<double>(road->intercept);
  return DropPressure(*wide, total * share);
}

void WriteAt(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintColored(text, console::kKeepColour);
}

// "Front wheel, 45 %       83 PSI" under the one figure; "???" for a wheel without one.
void WriteWheel(int row, std::string_view label, const WheelPressure* p) {
  WriteAt(row, kWheelLabelColumn, services::PadRight(std::string(label), kPressureColumn - kWheelLabelColumn));
  WriteAt(row, kPressureColumn, (p && p->shown ? PressureText(p->psi) : "???") + " PSI");
}

void WriteWheels(const TirePressure* p) {
  WriteWheel(kFrontRow, "Front wheel, 45 %", p ? &p->front : nullptr);
  WriteWheel(kRearRow, "Rear wheel, 55 %", p ? &p->rear : nullptr);
}

// Writes every row of the block, blank ones included, so no separate clearing is needed between
// the two texts.
void WriteBlock(const AdviceBlock& block) {
  for (int k = 1; k <= kAdviceLines; ++k) {
    console::Locate(kAdviceRow + k - 1, kAdviceColumn);
    console::PrintColored(block[static_cast<size_t>(k - 1)], console::kKeepColour);
  }
}

}  // namespace

const TireAdviceTexts TireAdvice = kAdvice;

// Outer blanks are ignored, but case and inner blanks must match exactly. The result points into
// the coefficient table, so the caller does not own it; it is null for an unknown name.
const TireClass* FindTireClass(std::string_view tireType) {
  const std::string t = services::Trim(tireType);
  for (const TireClass& c : TireCoefficients)
    for (std::string_view name : c.names)
      if (t == name) return &c;
  return nullptr;
}

const DropSize* FindDropSize(std::string_view tireType) {
  const std::string t = services::Trim(tireType);
  for (const DropSize& d : DropSizes)
    if (t == d.name) return &d;
  return nullptr;
}

TirePressure ComputeTirePressure(std::string_view tireType, double riderWeight, double bikeWeight) {
  TirePressure result;
  if (services::Trim(tireType).empty() || riderWeight == 0 || bikeWeight == 0) return result;
  const double total = riderWeight + bikeWeight;
  const TireClass* road = FindTireClass(tireType);
  const DropSize* wide = road ? nullptr : FindDropSize(tireType);
  double psi = 0;
  if (road)
    psi = total * static_cast<double>(road->slope) + static_cast<double>(road->intercept);
  else if (wide)
    psi = DropPressure(*wide, total / 2);
  const WheelPressure even = Shown(psi);
  if (!even.shown) {
    result.beep = true;
    return result;
  }
  result.calculated = true;
  result.psi = even.psi;
  result.front = Shown(WheelPsi(road, wide, total, kFrontShare));
  result.rear = Shown(WheelPsi(road, wide, total, kRearShare));
  return result;
}

std::string PressureText(int psi) {
  // Two blanks, then the number with its leading blank (or sign); the rightmost three.
  std::string s = "  " + std::string(psi < 0 ? "" : " ") + std::to_string(psi);
  // At least four characters are always there, so the start cannot be negative: 5 gives "  5" and
  // 152 gives "152". A fourth digit would be cut off at the front, which is why larger results are
  // refused earlier.
  return s.substr(s.size() - 3);
}

void ShowCannotBlock() {
  WriteBlock(TireAdvice.cannotBlock);
  console::Locate(kPressureRow, kPressureColumn);
  console::PrintColored("???", console::kKeepColour);
  WriteWheels(nullptr);
}

void ShowCalculatedBlock(const TirePressure& pressure) {
  WriteBlock(TireAdvice.calculatedBlock);
  console::Locate(kPressureRow, kPressureColumn);
  console::PrintColored(PressureText(pressure.psi), console::kKeepColour);
  WriteWheels(&pressure);
}

TirePressure UpdateTirePressure(std::string_view tireType, double riderWeight, double bikeWeight) {
  TirePressure r = ComputeTirePressure(tireType, riderWeight, bikeWeight);
  if (r.beep) console::PlayTones(kSystemBeep);
  if (r.calculated)
    ShowCalculatedBlock(r);
  else
    ShowCannotBlock();
  return r;
}

}  // namespace tirecalc
