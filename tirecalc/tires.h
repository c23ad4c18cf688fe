#pragma once
// Ideal tire pressure from the tire size and the weights of rider and bike: for each road
// tire width class the pressure is a straight line in the total weight; the wider sizes
// (gravel, 650b / 27.5 and 29 inch) take the pressure that gives a 15 % tire drop.
#include <array>
#include <string>
#include <string_view>

namespace tirecalc {

// Field numbers of the calculator's form.
namespace field {
constexpr int kTireType = 1, kRiderWeight = 2, kBikeWeight = 3;
}

// One width class: two size names sharing a slope and an intercept (single precision).
struct TireClass {
  std::array<std::string_view, 2> names;
  float slope;
  float intercept;
};

inline constexpr std::array<TireClass, 6> TireCoefficients = {{
    {{"700 x 18", "700 x 19c"}, 0.72f, -10.2f},
    {{"700 x 20c", "27 x 13/16"}, 0.665f, -9.8f},
    {{"700 x 23c", "27 x 7/8"}, 0.585f, -12.85f},
    {{"700 x 25c", "27 x 1"}, 0.5f, -13.0f},
    {{"700 x 28c", "27 x 1 1/8"}, 0.42f, -9.8f},  // the same intercept as the 20 mm class
    {{"700 x 32c", "27 x 1 1/4"}, 0.36f, -15.1f},
}};

// The class of a tire text, compared exactly (case and inner blanks matter) after its leading
// and trailing blanks are removed; nullptr for any other text.
const TireClass* FindTireClass(std::string_view tireType);

// A wider size: its pressure for a load on one wheel is 120 x load / width^1.5 (pounds,
// millimetres), the straight-line fit of the 15 % tire drop measurements.
struct DropSize {
  std::string_view name;
  double widthMm;
};
constexpr double kInch = 25.4;
inline constexpr std::array<DropSize, 25> DropSizes = {{
    {"700 x 35c", 35}, {"700 x 38c", 38}, {"700 x 40c", 40}, {"700 x 42c", 42},
    {"700 x 45c", 45}, {"700 x 47c", 47}, {"700 x 50c", 50},
    {"650b x 38", 38}, {"650b x 42", 42}, {"650b x 47", 47}, {"650b x 50", 50},
    {"27.5 x 2.0", 2.0 * kInch}, {"27.5 x 2.1", 2.1 * kInch}, {"27.5 x 2.2", 2.2 * kInch},
    {"27.5 x 2.3", 2.3 * kInch}, {"27.5 x 2.4", 2.4 * kInch}, {"27.5 x 2.5", 2.5 * kInch},
    {"27.5 x 2.6", 2.6 * kInch},
    {"29 x 2.0", 2.0 * kInch}, {"29 x 2.1", 2.1 * kInch}, {"29 x 2.2", 2.2 * kInch},
    {"29 x 2.3", 2.3 * kInch}, {"29 x 2.4", 2.4 * kInch}, {"29 x 2.5", 2.5 * kInch},
    {"29 x 2.6", 2.6 * kInch},
}};
// The wider size of a tire text, compared as FindTireClass compares; nullptr for any other.
const DropSize* FindDropSize(std::string_view tireType);

// The shares of the total weight on the front and the rear wheel.
constexpr double kFrontShare = 0.45, kRearShare = 0.55;

// Two blocks of 20 advice lines, each 36 characters.
constexpr int kAdviceLines = 20;
constexpr int kAdviceWidth = 36;
using AdviceBlock = std::array<std::string_view, kAdviceLines>;
struct TireAdviceTexts {
  AdviceBlock cannotBlock;
  AdviceBlock calculatedBlock;
};
extern const TireAdviceTexts TireAdvice;

// Screen places.
constexpr int kAdviceRow = 3;  // line k at row k + 2
constexpr int kAdviceColumn = 42;
constexpr int kPressureRow = 13;
constexpr int kPressureColumn = 28;
// The front and rear pressures, on the two rows below the one figure.
constexpr int kFrontRow = 14, kRearRow = 15, kWheelLabelColumn = 4;

// A rounded pressure, or none ("???") when the model gives nothing that can be shown.
struct WheelPressure {
  bool shown = false;
  int psi = 0;
};

struct TirePressure {
  bool calculated = false;  // false: "???" with the cannot-calculate block
  bool beep = false;        // a size or weights that give no pressure
  int psi = 0;              // rounded, when calculated: the weight shared evenly
  WheelPressure front, rear;  // the weight shared 45 / 55, when calculated
};

// The pressure for the three fields, without touching the screen.
TirePressure ComputeTirePressure(std::string_view tireType, double riderWeight, double bikeWeight);

// The 3-character text of a rounded pressure (" 94", "152").
std::string PressureText(int psi);

void ShowCannotBlock();
void ShowCalculatedBlock(const TirePressure& pressure);

// What runs after every edit: compute, beep when asked, show the block and the pressure.
TirePressure UpdateTirePressure(std::string_view tireType, double riderWeight, double bikeWeight);

}  // namespace tirecalc
