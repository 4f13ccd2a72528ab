// Distances and angles as text in the host's units.
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

#include "cad/acdb.h"
#include "db_model.h"

namespace cad {
namespace {
// Reads a variable through acedGetVar as a short, or returns fallback when the read fails.
short Var(const wchar_t* name, short fallback) {
  resbuf rb;
  return acedGetVar(name, &rb) == RTNORM ? rb.resval.rint : fallback;
}

// Strips spaces and tabs at both ends; null or blank input gives an empty string.
std::wstring Trim(const ACHAR* s) {
  std::wstring t = s ? s : L"";
  std::size_t a = t.find_first_not_of(L" \t"), b = t.find_last_not_of(L" \t");
  return a == std::wstring::npos ? L"" : t.substr(a, b - a + 1);
}

// A plain number (decimal or scientific), all of the text.
bool Plain(const std::wstring& s, double& v) {
  if (s.empty()) return false;
  wchar_t* end = nullptr;
  v = std::wcstod(s.c_str(), &end);
  // wcstod must consume the whole text, and any x, X, n or N refuses it, so hexadecimal forms,
  // "nan" and "inf" are rejected.
  return end && !*end && std::isfinite(v) && s.find_first_of(L"xXnN") == std::wstring::npos;
}

// "a b/c", "b/c" or a plain number.
bool Fraction(const std::wstring& s, double& v) {
  if (Plain(s, v)) return true;
  std::size_t slash = s.find(L'/');
  if (slash == std::wstring::npos) return false;
  std::wstring left = s.substr(0, slash), den = s.substr(slash + 1);
  double whole = 0.0, num = 0.0, d = 0.0;
  // Splits at the last space or hyphen before the slash, so both "5 1/2" and "5-1/2" give whole 5
  // and numerator 1.
  std::size_t sp = left.find_last_of(L" -");
  bool neg = !s.empty() && s[0] == L'-';
  if (sp != std::wstring::npos && sp > 0) {
    if (!Plain(left.substr(0, sp), whole) || !Plain(left.substr(sp + 1), num)) return false;
  } else if (!Plain(left, num)) {
    return false;
  }
  // The denominator must be non-zero and the numerator not negative. The sign comes from the whole
  // part or from a leading minus.
  if (!Plain(den, d) || d == 0.0 || num < 0) return false;
  double frac = num / d;
  // "-5 1/2" gives -5 - 0.5 = -5.5. "-1/2" has whole 0, so the next line makes it -0.5.
  v = whole < 0 || neg ? whole - frac : whole + frac;
  if (neg && whole == 0.0) v = -std::fabs(num) / d;
  return std::isfinite(v);
}

void Copy(const std::wstring& s, ACHAR* out) { std::wmemcpy(out, s.c_str(), s.size() + 1); }

std::wstring Fixed(double v, int prec) {
  wchar_t buf[128];
  std::swprintf(buf, 128, L"%.*f", prec, v);
  return buf;
}

// Inches as a fraction with a denominator of 2^prec.
std::wstring FractionText(double v, int prec) {
  bool neg = v < 0;
  v = std::fabs(v);
  // prec is clamped to 0..8, so the denominator runs from 1 to 256. For example, 2.3 at prec 2
  // rounds to 9 quarters: whole 2, remainder 1, giving "2 1/4".
  int den = 1 << std::max(0, std::min(prec, 8));
  long long units = std::llround(v * den);
  long long whole = units / den, rem = units % den;
  std::wstring s = neg ? L"-" : L"";
  if (rem == 0) return s + std::to_wstring(whole);
  int d = den;
  while (rem % 2 == 0) rem /= 2, d /= 2;
  if (whole) s += std::to_wstring(whole) + L" ";
  return s + std::to_wstring(rem) + L"/" + std::to_wstring(d);
}
}  // namespace
}  // namespace cad

using namespace cad;

int acdbDisToF(const ACHAR* str, int unit, ads_real* v) {
  if (!v) return RTERROR;
  // -1 means use LUNITS, or 2 when it cannot be read.
  if (unit == -1) unit = Var(L"LUNITS", 2);
  if (unit < 1 || unit > 5) return RTERROR;
  std::wstring s = Trim(str);
  double d = 0;
  // A plain or fractional number is accepted in every unit. Only units 3 and 4 go on to parse feet
  // and inches.
  if (Fraction(s, d)) {
    *v = d;
    return RTNORM;
  }
  if (unit == 3 || unit == 4) {
    // Feet and inches: 5', 5'6", 5'-6 1/2", 6".
    double feet = 0.0, inches = 0.0;
    std::wstring rest = s;
    std::size_t q = rest.find(L'\'');
    if (q != std::wstring::npos) {
      if (!Plain(rest.substr(0, q), feet)) return RTERROR;
      rest = rest.substr(q + 1);
      // A hyphen after the foot mark is dropped, so 5'-6" reads as 5 feet 6 inches, which is 66.
      if (!rest.empty() && rest[0] == L'-') rest = rest.substr(1);
    }
    if (!rest.empty()) {
      if (rest.back() == L'"') rest.pop_back();
      if (!Fraction(rest, inches)) return RTERROR;
    } else if (q == std::wstring::npos) {
      return RTERROR;
    }
    *v = feet * 12.0 + (feet < 0 ? -inches : inches);
    return RTNORM;
  }
  return RTERROR;
}

int acdbRToS(ads_real val, int unit, int prec, ACHAR* str) {
  if (!str || !std::isfinite(val)) return RTERROR;
  if (unit == -1) unit = Var(L"LUNITS", 2);
  if (prec == -1) prec = Var(L"LUPREC", 4);
  if (unit < 1 || unit > 5 || prec < 0 || prec > 8) return RTERROR;
  std::wstring s;
  switch (unit) {
    case 1: {
      wchar_t buf[64];
      std::swprintf(buf, 64, L"%.*E", prec, val);
      s = buf;
      break;
    }
    case 2:
      s = Fixed(val, prec);
      break;
    case 3:
    case 4: {
      double a = std::fabs(val);
      // For example, -30 in unit 4 gives feet 2 and inches 6, printed as -2'-6".
      long long feet = static_cast<long long>(a / 12.0);
      double inches = a - feet * 12.0;
      std::wstring in = unit == 3 ? Fixed(inches, prec) : FractionText(inches, prec);
      s = (val < 0 ? L"-" : L"") + (feet ? std::to_wstring(feet) + L"'-" : std::wstring()) + in + L"\"";
      break;
    }
    case 5:
      s = FractionText(val, prec);
      break;
  }
  Copy(s, str);
  return RTNORM;
}

int acdbAngToS(ads_real v, int unit, int prec, ACHAR* str) {
  if (!str || !std::isfinite(v)) return RTERROR;
  if (unit == -1) unit = Var(L"AUNITS", 0);
  if (prec == -1) prec = Var(L"AUPREC", 0);
  if (unit < 0 || unit > 4 || prec < 0 || prec > 8) return RTERROR;
  // The angle is first brought into 0..2π, so -π/2 prints as 270 degrees.
  double a = std::fmod(v, 2.0 * M_PI);
  if (a < 0) a += 2.0 * M_PI;
  double deg = a * 180.0 / M_PI;
  std::wstring s;
  switch (unit) {
    case 0:
      s = Fixed(deg, prec);
      break;
    case 1:
    case 4: {
      long long total = std::llround(deg * 3600.0);
      // Rounds to whole seconds before splitting. Precision 0 prints degrees only, 1 or 2 adds
      // minutes, and 3 or more adds seconds; d % 360 turns 359d59'59.6" into 0d.
      long long d = total / 3600, m = (total / 60) % 60, sec = total % 60;
      s = std::to_wstring(d % 360) + L"d";
      if (prec > 0) s += std::to_wstring(m) + L"'";
      if (prec > 2) s += std::to_wstring(sec) + L"\"";
      break;
    }
    case 2:
      s = Fixed(a * 200.0 / M_PI, prec) + L"g";
      break;
    case 3:
      s = Fixed(a, prec) + L"r";
      break;
  }
  Copy(s, str);
  return RTNORM;
}

int acdbAngToF(const ACHAR* str, int unit, ads_real* v) {
  if (!v) return RTERROR;
  if (unit == -1) unit = Var(L"AUNITS", 0);
  if (unit < 0 || unit > 4) return RTERROR;
  std::wstring s = Trim(str);
  if (s.empty()) return RTERROR;
  double x = 0;
  wchar_t last = s.back();
  // An r or g suffix overrides unit, so "100g" is π/2 whatever AUNITS holds.
  if (last == L'r' || last == L'R') {
    if (!Plain(s.substr(0, s.size() - 1), x)) return RTERROR;
    *v = x;
    return RTNORM;
  }
  if (last == L'g' || last == L'G') {
    if (!Plain(s.substr(0, s.size() - 1), x)) return RTERROR;
    *v = x * M_PI / 200.0;
    return RTNORM;
  }
  // Any d marks degrees, minutes and seconds, again whatever the unit; "45d30'" gives 45.5 degrees
  // in radians.
  std::size_t dpos = s.find_first_of(L"dD");
  if (dpos != std::wstring::npos) {
    // Degrees, minutes and seconds: 45d30'15".
    double d = 0, m = 0, sec = 0;
    if (!Plain(s.substr(0, dpos), d)) return RTERROR;
    std::wstring rest = s.substr(dpos + 1);
    std::size_t q = rest.find(L'\'');
    if (q != std::wstring::npos) {
      if (!Plain(rest.substr(0, q), m)) return RTERROR;
      rest = rest.substr(q + 1);
    }
    if (!rest.empty()) {
      if (rest.back() == L'"') rest.pop_back();
      if (!rest.empty() && !Plain(rest, sec)) return RTERROR;
    }
    // Minutes and seconds take the sign of the degrees, so -45d30' is -45.5 degrees.
    double sign = d < 0 ? -1.0 : 1.0;
    *v = (d + sign * (m / 60.0 + sec / 3600.0)) * M_PI / 180.0;
    return RTNORM;
  }
  if (!Plain(s, x)) return RTERROR;
  // A bare number is read as grads for unit 2, radians for unit 3, and degrees for units 0, 1 and
  // 4.
  switch (unit) {
    case 2: *v = x * M_PI / 200.0; break;
    case 3: *v = x; break;
    default: *v = x * M_PI / 180.0; break;
  }
  return RTNORM;
}
