// The extents of the model space, in world coordinates.
#pragma once
#include <algorithm>
#include <cstddef>

#include "db_model.h"

namespace cad {

struct ExtentsBox {
  Vec3 lo, hi;
  bool empty = true;  // no live entity with a finite point
};

// Widens box to hold more too.
inline void Include(ExtentsBox& box, const ExtentsBox& more) {
  if (more.empty) return;
  if (box.empty) {
    box = more;
    return;
  }
  box.lo = {std::min(box.lo.x, more.lo.x), std::min(box.lo.y, more.lo.y), std::min(box.lo.z, more.lo.z)};
  box.hi = {std::max(box.hi.x, more.hi.x), std::max(box.hi.y, more.hi.y), std::max(box.hi.z, more.hi.z)};
}

// A box around every live entity of the model space (entities of inserted
// blocks included).
ExtentsBox ModelExtents(const DbImpl& db);
// The same for the entities at positions [from, to) of the model space's
// entity list. The boxes of consecutive ranges, included one after the
// other, make exactly the box of the whole list.
ExtentsBox ModelExtents(const DbImpl& db, std::size_t from, std::size_t to);

}  // namespace cad
