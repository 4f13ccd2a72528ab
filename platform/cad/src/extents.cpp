// The extents of the model space: a box around every live entity, in world
// coordinates, as the DXF header carries it. Curves are boxed by their
// circles, texts by their height and length: never smaller than the
// entity, a little larger at times.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "extents.h"

namespace cad {

namespace {

constexpr int kMaxBlockDepth = 8;

// A transformation of block coordinates: world = origin + ax*x + ay*y + az*z.
struct Frame {
  Vec3 origin, ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
  bool identity = true;  // the model space's own frame
  Vec3 Apply(Vec3 p) const {
    // The identity gives what the sum below gives for it, without the
    // products (a point with a non-finite part stays non-finite).
    if (identity) return Finite(p) ? Vec3{0.0 + p.x, 0.0 + p.y, 0.0 + p.z} : Vec3{NAN, NAN, NAN};
    return origin + ax * p.x + ay * p.y + az * p.z;
  }
};

class Collector {
 public:
  explicit Collector(const DbImpl& db) : db_(db) {}

  // The live entities at positions [from, to) of a block's entity list.
  void Block(int block, const Frame& f, int depth, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    if (block < 0 || block >= static_cast<int>(db_.blocks.recs.size()) || depth > kMaxBlockDepth) return;
    const std::vector<Handle>& ents = db_.blocks.recs[block].ents;
    to = std::min(to, ents.size());
    for (std::size_t i = from; i < to; ++i) {
      const Entity* e = db_.Ent(ents[i]);
      if (e && !e->erased) One(*e, f, depth);
    }
  }

  ExtentsBox box;

 private:
  void Add(const Frame& f, Vec3 world) {
    const Vec3 p = f.Apply(world);
    if (Finite(p)) Include(box, ExtentsBox{p, p, false});
  }
  // A point given in the ECS of the normal.
  void AddOcs(const Frame& f, Vec3 n, Vec3 p) { Add(f, OcsToWcs(n, p)); }
  // The square around a circle in its ECS plane: its four corners.
  void AddCircle(const Frame& f, Vec3 n, Vec3 c, double r) {
    r = std::fabs(r);
    for (double dx : {-r, r})
      for (double dy : {-r, r}) AddOcs(f, n, {c.x + dx, c.y + dy, c.z});
  }

  void One(const Entity& e, const Frame& f, int depth) {
    const Vec3 n = e.normal;
    if (const auto* l = std::get_if<LineD>(&e.g)) {
      Add(f, l->p1);
      Add(f, l->p2);
    } else if (const auto* c = std::get_if<CircleD>(&e.g)) {
      AddCircle(f, n, c->c, c->r);
    } else if (const auto* p = std::get_if<LwPolyD>(&e.g)) {
      for (std::size_t i = 0; i < p->v.size(); ++i) {
        const LwVertex& a = p->v[i];
        AddOcs(f, n, {a.x, a.y, p->elevation});
        const LwVertex& b = p->v[(i + 1) % p->v.size()];
        if (a.bulge == 0.0 || !std::isfinite(a.bulge)) continue;
        // The arc's circle: centre and radius from the chord and the bulge.
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        if (chord == 0.0) continue;
        const double r = chord * (1.0 + a.bulge * a.bulge) / (4.0 * std::fabs(a.bulge));
        const double s = (1.0 - a.bulge * a.bulge) / (4.0 * a.bulge);
        AddCircle(f, n, {(a.x + b.x) / 2 - s * dy, (a.y + b.y) / 2 + s * dx, p->elevation}, r);
      }
    } else if (const auto* el = std::get_if<EllipseD>(&e.g)) {
      const double r = Len(el->major);
      Add(f, el->c + Vec3{-r, -r, -r});
      Add(f, el->c + Vec3{r, r, r});
    } else if (const auto* t = std::get_if<TextD>(&e.g)) {
      // A generous box: the height around the insertion point, and the
      // text's length in characters of that height in its direction.
      const double h = std::fabs(t->height);
      const double length = h * std::fabs(t->width) * static_cast<double>(t->text.size());
      const Vec3 dir{std::cos(t->rotation), std::sin(t->rotation), 0.0};
      for (Vec3 q : {t->p1, t->p1 + dir * length}) {
        AddOcs(f, n, q + Vec3{-h, -h, 0});
        AddOcs(f, n, q + Vec3{h, h, 0});
      }
    } else if (const auto* s = std::get_if<SplineD>(&e.g)) {
      for (Vec3 q : s->ctrl) Add(f, q);
      for (Vec3 q : s->fit) Add(f, q);
    } else if (const auto* ld = std::get_if<LeaderD>(&e.g)) {
      for (Vec3 q : ld->pts) Add(f, q);
    } else if (const auto* hd = std::get_if<HatchD>(&e.g)) {
      for (const HatchLoop& loop : hd->loops) {
        for (const LwVertex& v : loop.v) AddOcs(f, n, {v.x, v.y, hd->elevation});
        for (const HatchEdge& edge : loop.edges) {
          if (edge.arc) {
            AddCircle(f, n, {edge.cx, edge.cy, hd->elevation}, edge.r);
          } else {
            AddOcs(f, n, {edge.x0, edge.y0, hd->elevation});
            AddOcs(f, n, {edge.x1, edge.y1, hd->elevation});
          }
        }
      }
    } else if (const auto* ins = std::get_if<InsertD>(&e.g)) {
      // The block's entities, scaled, turned about the insert's ECS z axis
      // and moved to its point.
      if (ins->block < 0 || ins->block >= static_cast<int>(db_.blocks.recs.size())) return;
      Vec3 ax, ay, az;
      OcsAxes(n, ax, ay, az);
      const double cr = std::cos(ins->rotation), sr = std::sin(ins->rotation);
      const Vec3 rx = ax * cr + ay * sr, ry = ay * cr - ax * sr;
      Frame inner;
      inner.identity = false;
      inner.ax = f.ax * rx.x + f.ay * rx.y + f.az * rx.z;
      inner.ay = f.ax * ry.x + f.ay * ry.y + f.az * ry.z;
      inner.az = f.ax * az.x + f.ay * az.y + f.az * az.z;
      inner.ax = inner.ax * ins->scale.x;
      inner.ay = inner.ay * ins->scale.y;
      inner.az = inner.az * ins->scale.z;
      const Vec3 base = db_.blocks.recs[ins->block].base;
      inner.origin = f.Apply(OcsToWcs(n, ins->pos)) - (inner.ax * base.x + inner.ay * base.y + inner.az * base.z);
      Block(ins->block, inner, depth + 1);
      // Its attributes lie in the drawing's own coordinates.
      for (Handle h : ins->attribs) {
        const Entity* a = db_.Ent(h);
        if (a && !a->erased && a->type == EType::Attrib) One(*a, f, depth + 1);
      }
    }
  }

  const DbImpl& db_;
};

}  // namespace

ExtentsBox ModelExtents(const DbImpl& db) { return ModelExtents(db, 0, SIZE_MAX); }

ExtentsBox ModelExtents(const DbImpl& db, std::size_t from, std::size_t to) {
  Collector c(db);
  c.Block(db.modelBlock, Frame{}, 0, from, to);
  return c.box;
}

}  // namespace cad
