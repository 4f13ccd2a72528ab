#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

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

// Degrees are stored as radians and shown again as degrees: typed degrees
// are stored up to the limit the messages name, and everything up to it
// comes back as a finite number.
TEST(Angles, StorableDegrees) {
  const double over = std::nextafter(kMaxAngleDegrees, HUGE_VAL);
  const struct {
    double degrees;
    bool storable;
  } cases[] = {{0, true},         {-720, true},         {5.72e307, true}, {-5.72e307, true}, {over, false},
               {-over, false},    {5.73e307, false},    {1e308, false},   {HUGE_VAL, false}, {std::nan(""), false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsStorableDegrees(c.degrees), c.storable) << c.degrees;
    if (c.storable) {
      EXPECT_TRUE(IsShowableRadians(DegreesToRadians(c.degrees))) << c.degrees;
    }
  }
  EXPECT_FALSE(IsShowableRadians(1e307));
  EXPECT_TRUE(IsShowableRadians(2 * kPi));
}

// The range the angle boxes name is the one they check.
TEST(Angles, TheNamedLimitIsTheCheckedOne) {
  const std::wstring text = MaxAngleDegreesText();
  EXPECT_EQ(text, L"5.72e307");
  EXPECT_EQ(std::wcstod(text.c_str(), nullptr), kMaxAngleDegrees);
}

}  // namespace
