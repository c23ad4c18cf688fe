#pragma once
// Ideal tire pressure from the tire size and the weights of rider and bike: for each tire
// width class the pressure is a straight line in the total weight.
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

struct TirePressure {
  bool calculated = false;  // false: "???" with the cannot-calculate block
  bool beep = false;        // a size or weights that give no pressure
  int psi = 0;              // rounded, when calculated
};

// The pressure for the three fields, without touching the screen.
TirePressure ComputeTirePressure(std::string_view tireType, double riderWeight, double bikeWeight);

// The 3-character text of a rounded pressure (" 94", "152").
std::string PressureText(int psi);

void ShowCannotBlock();
void ShowCalculatedBlock(int psi);

// What runs after every edit: compute, beep when asked, show the block and the pressure.
TirePressure UpdateTirePressure(std::string_view tireType, double riderWeight, double bikeWeight);

}  // namespace tirecalc
