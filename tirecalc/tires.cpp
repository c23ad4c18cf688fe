/*
 * Works out a tire pressure from the tire's name and the two weights, and draws it with a block of
 * advice. UpdateTirePressure is the whole path: ComputeTirePressure looks up the tire's line and
 * decides between a number, a silent blank and a beep, then one of the two Show functions redraws
 * the advice and the pressure field. The calculation touches no screen, so it can be used alone.
 */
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
        "The formulas follow a rule of thumb ",
        "published for road cycling: for each",
        "tire width the pressure rises in a  ",
        "straight line with the total weight.",
    }},
};
// clang-format on
static_assert(AllLinesFull(kAdvice.cannotBlock) && AllLinesFull(kAdvice.calculatedBlock));

// The system's own short beep, one tone (not the error sequence).
constexpr std::string_view kSystemBeep = "L16O4A";

// The pressure field can show three characters; a larger value would lose its leading digit.
constexpr int kLargestShown = 999;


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

TirePressure ComputeTirePressure(std::string_view tireType, double riderWeight, double bikeWeight) {
  TirePressure result;
  // An empty name or a zero weight means the form is not filled in yet, so this returns before
  // anything can set the beep.
  if (services::Trim(tireType).empty() || riderWeight == 0 || bikeWeight == 0) return result;
  // Stays 0 for an unknown tire, which the range check below then rejects with a beep.
  double psi = 0;
  if (const TireClass* c = FindTireClass(tireType))
    psi = (riderWeight + bikeWeight) * static_cast<double>(c->slope) +
          static_cast<double>(c->intercept);
  // Rounds halves up: 93.62 becomes 94.12 and then 94.
  const double rounded = std::floor(psi + 0.5);
  // Written as negated comparisons so that a NaN is rejected too. The check must come before the
  // cast to int, which is undefined for values an int cannot hold.
  if (!(psi > 0) || !(rounded <= kLargestShown)) {
    result.beep = true;
    return result;
  }
  result.calculated = true;
  result.psi = static_cast<int>(rounded);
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
}

void ShowCalculatedBlock(int psi) {
  WriteBlock(TireAdvice.calculatedBlock);
  console::Locate(kPressureRow, kPressureColumn);
  console::PrintColored(PressureText(psi), console::kKeepColour);
}

TirePressure UpdateTirePressure(std::string_view tireType, double riderWeight, double bikeWeight) {
  TirePressure r = ComputeTirePressure(tireType, riderWeight, bikeWeight);
  if (r.beep) console::PlayTones(kSystemBeep);
  if (r.calculated)
    ShowCalculatedBlock(r.psi);
  else
    ShowCannotBlock();
  return r;
}

}  // namespace tirecalc
