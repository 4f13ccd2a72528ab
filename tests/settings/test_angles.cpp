#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "settings/angles.h"

namespace {

// Every place that stores an angle typed in degrees (the option dialogs, the
// part dialog, the option tool) and shows a stored one goes through these two
// conversions, so the same typed text always stores the same bits.
struct AngleCase {
  const char* name;
  double degrees;
  double radians;
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class Angles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(Angles, ConvertsBothWays) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(DegreesToRadians(c.degrees), c.radians);
  EXPECT_DOUBLE_EQ(RadiansToDegrees(c.radians), c.degrees);
}

INSTANTIATE_TEST_SUITE_P(Landmarks, Angles,
                         ::testing::Values(AngleCase{"Zero", 0, 0}, AngleCase{"RightAngle", 90, kPi / 2},
                                           AngleCase{"HalfTurn", 180, kPi}, AngleCase{"FullTurn", 360, 2 * kPi},
                                           AngleCase{"NegativeRightAngle", -90, -kPi / 2},
                                           AngleCase{"Eighth", 45, kPi / 4}),
                         [](const ::testing::TestParamInfo<AngleCase>& i) { return i.param.name; });

// A dialog shows a stored angle as "%g" degrees: every tenth of a degree
// typed, stored and shown again reads as typed.
TEST(Angles, TenthsOfADegreeShowAsTyped) {
  for (int tenths = -3600; tenths <= 3600; ++tenths) {
    const double typed = tenths / 10.0;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", RadiansToDegrees(DegreesToRadians(typed)));
    EXPECT_EQ(std::strtod(shown, nullptr), typed) << shown;
  }
}

// Degrees are stored as radians and shown again as degrees: only what comes
// back as a finite number of degrees can be stored.
TEST(Angles, StorableDegrees) {
  const struct {
    double degrees;
    bool storable;
  } cases[] = {{0, true},      {-720, true},     {5.7e307, true},  {-5.7e307, true},        {5.8e307, false},
               {1e308, false}, {-1e308, false},  {HUGE_VAL, false}, {std::nan(""), false}};
  for (const auto& c : cases) EXPECT_EQ(IsStorableDegrees(c.degrees), c.storable) << c.degrees;
  EXPECT_FALSE(IsShowableRadians(1e307));
  EXPECT_TRUE(IsShowableRadians(2 * kPi));
}

}  // namespace
