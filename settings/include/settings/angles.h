// Angles: stored in radians, shown in degrees, converted with one value of
// pi throughout the system.
#pragma once

inline constexpr double kPi = 3.141592653589793;

inline constexpr double DegreesToRadians(double degrees) { return degrees / 180.0 * kPi; }
inline constexpr double RadiansToDegrees(double radians) { return radians * 180.0 / kPi; }
