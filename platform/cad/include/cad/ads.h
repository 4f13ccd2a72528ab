// Host conventions shared by every host service: result codes, result
// buffers, names, points and matrices.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

using ACHAR = wchar_t;
using ads_real = double;
using ads_point = ads_real[3];
using ads_matrix = ads_real[4][4];
using ads_name = std::int64_t[2];
using ads_pointp = ads_real*;
using ads_namep = std::int64_t*;

// Result codes.
constexpr int RTNORM = 5100;
constexpr int RTNONE = 5000;
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;
constexpr int RTREJ = -5003;
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005;
constexpr int RTINPUTTRUNCATED = -5008;

// Value type codes of result buffers (DXF group codes serve as type codes
// inside entity lists).
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002;
constexpr int RTSHORT = 5003;
constexpr int RTANG = 5004;
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RTPICKS = 5007;
constexpr int RTORINT = 5008;
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;
constexpr int RTVOID = 5014;
constexpr int RTLB = 5016;
constexpr int RTLE = 5017;
constexpr int RTDOTE = 5018;
constexpr int RTNIL = 5019;
constexpr int RTDXF0 = 5020;
constexpr int RTT = 5021;
constexpr int RTRESBUF = 5023;

struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  ACHAR* rstring;
  std::int64_t rlname[2];
  std::int32_t rlong;
  ads_binary rbinary;
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// Builds a list from (type code, value) pairs ending with 0. The value kind
// of each pair follows its type code (or DXF group-code range): reals and
// angles take a double, points a const double*, 16-bit integers an int,
// 32-bit integers a long/int32, strings a const ACHAR*, entity names a
// const std::int64_t* (ads_name), RTLB/RTLE/RTDOTE/RTNIL/RTT/RTNONE no value.
// Answers nullptr when a type code is unknown.
resbuf* acutBuildList(int rtype, ...);
resbuf* acutNewRb(int type);
int acutRelRb(resbuf* rb);

// Command line output (printf-style, Windows-style wide format: %s takes a
// wide string, %S a code page 949 byte string, %c a wide character, %C a
// byte; flags, widths, precisions and * as usual; %d %i %u %x %X %o %f %e %g
// %p %%; h, l, ll, I64 length prefixes).
int acutPrintf(const ACHAR* format, ...);
// The same formatting into a buffer of size characters (always terminated);
// answers the length written.
int acutSPrintf(ACHAR* buffer, std::size_t size, const ACHAR* format, ...);
// Frees a string the host handed out.
void acutDelString(ACHAR*& str);
// A copy of text allocated the way the host hands out strings (free()).
ACHAR* acutNewString(const ACHAR* text);

namespace cad {
// Windows-style wide formatting (see acutPrintf) into a std::wstring.
std::wstring FormatV(const ACHAR* format, va_list args);
std::wstring Format(const ACHAR* format, ...);
}  // namespace cad

// Copies and compares entity names.
inline void ads_name_set(const ads_name from, ads_name to) {
  to[0] = from[0];
  to[1] = from[1];
}
inline void ads_point_set(const ads_point from, ads_point to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}
inline void ads_name_clear(ads_name n) { n[0] = n[1] = 0; }
inline bool ads_name_nil(const ads_name n) { return n[0] == 0 && n[1] == 0; }
inline bool ads_name_equal(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1]; }
