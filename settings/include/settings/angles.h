// Angles: stored in radians, shown in degrees, converted with one value of
// pi throughout the system.
#pragma once
#include <cmath>

inline constexpr double kPi = 3.141592653589793;

inline constexpr double DegreesToRadians(double degrees) { return degrees / 180.0 * kPi; }
inline constexpr double RadiansToDegrees(double radians) { return radians * 180.0 / kPi; }

// A stored angle is usable when it converts to a finite number of degrees
// (the dialogs and the option tool show it so): radians beyond about 1e306
// are not, nor infinities and NaN. The option file's reader gives such an
// angle its default and its writer never stores one.
inline bool IsShowableRadians(double radians) { return std::isfinite(RadiansToDegrees(radians)); }
// Degrees typed by a user that store as a usable angle (about 5.7e307 and
// beyond do not).
inline bool IsStorableDegrees(double degrees) { return IsShowableRadians(DegreesToRadians(degrees)); }
