// Angles: stored in radians, shown in degrees, converted with one value of
// pi throughout the system.
#pragma once
#include <cmath>
#include <cwchar>
#include <string>

inline constexpr double kPi = 3.141592653589793;

inline constexpr double DegreesToRadians(double degrees) { return degrees / 180.0 * kPi; }
inline constexpr double RadiansToDegrees(double radians) { return radians * 180.0 / kPi; }

// A stored angle is usable when it converts to a finite number of degrees
// (the dialogs and the option tool show it so): radians beyond about 1e306
// are not, nor infinities and NaN. The option file's reader gives such an
// angle its default and its writer never stores one.
inline bool IsShowableRadians(double radians) { return std::isfinite(RadiansToDegrees(radians)); }
// The greatest angle, either way, that a user may type in degrees: just
// under the point (about 5.7224e307) beyond which degrees no longer come
// back from radians as a finite number. The dialogs and the option tool
// check typed degrees against it; the dialogs name it (MaxAngleDegreesText).
inline constexpr double kMaxAngleDegrees = 5.72e307;
// Degrees typed by a user that store as a usable angle.
inline bool IsStorableDegrees(double degrees) { return std::fabs(degrees) <= kMaxAngleDegrees; }
// kMaxAngleDegrees as the messages write it: "5.72e307".
inline std::wstring MaxAngleDegreesText() {
  wchar_t text[32];
  std::swprintf(text, 32, L"%.3g", kMaxAngleDegrees);
  std::wstring shown = text;
  if (const std::size_t plus = shown.find(L"e+"); plus != std::wstring::npos) shown.erase(plus + 1, 1);
  return shown;
}
