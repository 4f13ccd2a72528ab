// The geometry helpers of the placement: points, the UCS, transformations.
#include <cmath>

#include "cad/acdb.h"
#include "engine/symdraw.h"
#include "placement_internal.h"

using placement::ReadPoint;

void CopyPoint(ads_point to, const ads_point from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

void SubtractPoint(const ads_point a, ads_point b) {
  // The result goes into b: a = (1, 1, 0) and b = (3, 5, 0) leave b = (2, 4, 0).
  b[0] -= a[0];
  b[1] -= a[1];
  b[2] -= a[2];
}

void GetUcsOrigin(ads_point out) {
  // Starting from the origin means a missing or mistyped UCSORG gives (0, 0, 0).
  out[0] = out[1] = out[2] = 0.0;
  ReadPoint(L"UCSORG", out);
}

void GetUcsZAxis(ads_point out) {
  ads_point x = {1, 0, 0}, y = {0, 1, 0};
  ReadPoint(L"UCSXDIR", x);
  ReadPoint(L"UCSYDIR", y);
  // The z axis is UCSXDIR × UCSYDIR, defaulting to the world axes, which give (0, 0, 1);
  // components below 1e-10 are set to exactly 0.
  out[0] = x[1] * y[2] - x[2] * y[1];
  out[1] = x[2] * y[0] - x[0] * y[2];
  out[2] = x[0] * y[1] - x[1] * y[0];
  for (int i = 0; i < 3; ++i)
    if (std::fabs(out[i]) < 1e-10) out[i] = 0.0;
}

void UcsToWcs(const ads_point point, ads_point out) {
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 1;
  to.restype = RTSHORT;
  to.resval.rint = 0;
  ads_point result = {point[0], point[1], point[2]};
  acedTrans(point, &from, &to, 0, result);
  CopyPoint(out, result);
}

void WcsToEcs(const ads_point point, ads_point out, const ads_point normal, int disp) {
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 0;
  to.restype = RT3DPOINT;
  CopyPoint(to.resval.rpoint, normal);
  ads_point result = {point[0], point[1], point[2]};
  // The target is the entity system of the given normal; a nonzero disp transforms a direction
  // instead of a point.
  acedTrans(point, &from, &to, disp, result);
  CopyPoint(out, result);
}

int AxisRotation(const ads_point u, double a, ads_matrix m) {
  const double c = std::cos(a), s = std::sin(a);
  const double ux = u[0], uy = u[1], uz = u[2];
  // Only the 3×3 rotation part is filled, with u taken as a unit axis, and the translation column
  // is left as the caller set it; for u = (0, 0, 1), m[0][1] = −sin a and m[1][0] = sin a.
  m[0][0] = ux * ux + (1 - ux * ux) * c;
  m[1][1] = uy * uy + (1 - uy * uy) * c;
  m[2][2] = uz * uz + (1 - uz * uz) * c;
  m[0][1] = (1 - c) * ux * uy - uz * s;
  m[1][0] = (1 - c) * ux * uy + uz * s;
  m[0][2] = (1 - c) * ux * uz + uy * s;
  m[2][0] = (1 - c) * ux * uz - uy * s;
  m[1][2] = (1 - c) * uy * uz - ux * s;
  m[2][1] = (1 - c) * uy * uz + ux * s;
  return 1;
}

resbuf* FindResbuf(resbuf* list, int type) {
  for (resbuf* rb = list; rb; rb = rb->rbnext)
    if (rb->restype == type) return rb;
  return nullptr;
}
