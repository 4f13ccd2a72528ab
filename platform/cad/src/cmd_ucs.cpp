// The UCS command: back to the world, a new origin, or the axes turned about
// the current z or x axis.
#include <cmath>

#include "cad/database.h"
#include "cmd_internal.h"

namespace cad {

namespace {
using St = Prompter::St;

// A failure reports the message and ends the command whatever Reject answers, because its result
// is ignored.
int Apply(Prompter& p, Vec3 origin, Vec3 x, Vec3 y) {
  ads_point o, xd, yd;
  Put(origin, o), Put(x, xd), Put(y, yd);
  if (SetUcs(o, xd, yd) == RTNORM) return RTNORM;
  p.Reject(L"The coordinate system cannot be set.");
  return p.Failed();
}

// v turned by angle a about the unit axis k (right-hand rule).
Vec3 Turn(Vec3 v, Vec3 k, double a) {
  // Rodrigues' rotation. Turning x (1,0,0) about z (0,0,1) by pi/2 gives c=0 and s=1, so
  // Cross(z,x)=(0,1,0) is the result.
  const double c = std::cos(a), s = std::sin(a);
  return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1.0 - c));
}
}  // namespace

int CmdUcs(Prompter& p) {
  DbImpl& db = p.db();
  CommandToken t;
  for (;;) {
    St st = p.Ask(L"\nEnter an option [World/Origin/X/Z] <World>: ", t);
    if (st != St::Ok) return p.Stopped(st);
    static constexpr std::wstring_view kOptions[] = {L"World", L"Origin", L"X", L"Z"};
    // An empty answer means World. An unmatched answer gives -1, which reaches the rejection at
    // the end of the loop.
    const int opt = IsEmpty(t) ? 0 : MatchKeyword(t, kOptions);
    if (opt == 0) return Apply(p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    if (opt == 1) {
      for (;;) {
        st = p.Ask(L"\nSpecify new origin point <0,0,0>: ", t);
        if (st != St::Ok) return p.Stopped(st);
        Vec3 at{0, 0, 0};
        // An empty answer keeps at as 0,0,0 in the UCS. The point is converted to world
        // coordinates and the current axes are kept.
        if (IsEmpty(t) || PointOf(t, at)) return Apply(p, db.UcsToWcs(at, false), db.UcsX(), db.UcsY());
        if (!p.Reject(L"Requires a point.")) return p.Failed();
      }
    }
    if (opt == 2 || opt == 3) {
      for (;;) {
        st = p.Ask(opt == 2 ? L"\nSpecify rotation angle about X axis <90>: "
                            : L"\nSpecify rotation angle about Z axis <90>: ",
                   t);
        if (st != St::Ok) return p.Stopped(st);
        // The default of 90 degrees is in radians, and AngleOf overwrites it when it succeeds.
        double a = M_PI / 2;
        if (IsEmpty(t) || AngleOf(t, a)) {
          // Turning about the current x leaves x unchanged, because Turn(k, k, a) is k, and turns
          // only y; Z turns both axes about the current z.
          const Vec3 k = opt == 2 ? db.UcsX() : db.UcsZ();
          return Apply(p, db.UcsOrigin(), Turn(db.UcsX(), k, a), Turn(db.UcsY(), k, a));
        }
        if (!p.Reject(L"Requires a valid angle.")) return p.Failed();
      }
    }
    if (!p.Reject(L"Invalid option keyword.")) return p.Failed();
  }
}

}  // namespace cad
