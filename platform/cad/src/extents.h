// The extents of the model space, in world coordinates.
#pragma once
#include "db_model.h"

namespace cad {

struct ExtentsBox {
  Vec3 lo, hi;
  bool empty = true;  // no live entity with a finite point
};

// A box around every live entity of the model space (entities of inserted
// blocks included).
ExtentsBox ModelExtents(const DbImpl& db);

}  // namespace cad
