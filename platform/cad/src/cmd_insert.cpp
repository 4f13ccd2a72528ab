// The -INSERT command: a block reference with one attribute per variable
// attribute definition of the block, in definition order.
#include <cmath>

#include "cad/acdb.h"
#include "cmd_internal.h"

namespace cad {

namespace {
using St = Prompter::St;

short AttReq() {
  resbuf rb;
  // If ATTREQ cannot be read, the result is 1, which means attribute prompting is on.
  return acedGetVar(L"ATTREQ", &rb) == RTNORM ? rb.resval.rint : 1;
}
}  // namespace

// Asks in order for the block name, insertion point, X and Y scale, rotation and attribute values,
// and only then builds the reference.
int CmdInsert(Prompter& p) {
  DbImpl& db = p.db();
  CommandToken t;
  St st;
  int block = -1;
  for (;;) {
    st = p.Ask(L"\nEnter block name: ", t);
    if (st != St::Ok) return p.Stopped(st);
    std::wstring name;
    if (TextOf(t, name) && !name.empty()) {
      block = db.blocks.Find(name);
      // The model space and paper space blocks, and erased blocks, are rejected as not found.
      if (block >= 0 && block != db.modelBlock && block != db.paperBlock && !db.blocks.recs[block].erased) break;
      if (p.Reject(L"Block \"" + name + L"\" not found.")) continue;
    } else if (p.Reject(L"Requires a block name.")) {
      continue;
    }
    // Reached only when Reject reports non-interactive input.
    return p.Failed();
  }
  Vec3 at;
  for (;;) {
    st = p.Ask(L"\nSpecify insertion point: ", t);
    if (st != St::Ok) return p.Stopped(st);
    if (PointOf(t, at)) break;
    if (!p.Reject(L"Requires a point.")) return p.Failed();
  }
  double sx = 1.0, sy = 1.0, rotation = 0.0;
  for (int k = 0; k < 2; ++k) {
    double& s = k == 0 ? sx : sy;
    for (;;) {
      st = p.Ask(k == 0 ? L"\nEnter X scale factor <1>: " : L"\nEnter Y scale factor <use X scale factor>: ", t);
      if (st != St::Ok) return p.Stopped(st);
      if (IsEmpty(t)) {
        // An empty Y answer takes the X value that was already chosen.
        s = k == 0 ? 1.0 : sx;
        break;
      }
      // A zero scale is not accepted.
      if (RealOf(t, s) && s != 0.0) break;
      if (!p.Reject(s == 0.0 && RealOf(t, s) ? L"Value must be nonzero." : L"Requires a number.")) return p.Failed();
    }
  }
  for (;;) {
    st = p.Ask(L"\nSpecify rotation angle <0>: ", t);
    if (st != St::Ok) return p.Stopped(st);
    if (IsEmpty(t)) break;
    if (AngleOf(t, rotation)) break;
    if (!p.Reject(L"Requires a valid angle.")) return p.Failed();
  }

  // The reference lies in the plane of the current UCS.
  const BlockRec b = db.blocks.recs[block];
  Vec3 normal = db.UcsZ();
  // The insertion point goes from UCS to WCS to the OCS of the UCS normal.
  Vec3 posOcs = WcsToOcs(normal, db.UcsToWcs(at, false));
  Vec3 ux = WcsToOcs(normal, db.UcsX());
  // The rotation is offset by the direction of the UCS x axis in OCS, then kept in [0, 2π).
  double rot = rotation + std::atan2(ux.y, ux.x);
  if (rot < 0) rot += 2.0 * M_PI;
  rot = std::fmod(rot, 2.0 * M_PI);
  // The Z scale is the absolute value of X.
  const double sz = std::fabs(sx);

  // Attribute values: asked for the variable definitions that are not preset.
  std::vector<const Entity*> defs;
  for (Handle h : b.ents) {
    const Entity* e = db.Ent(h);
    // Definitions with flag bit 2 set produce no attribute at all.
    if (e && !e->erased && e->type == EType::Attdef && !(std::get<TextD>(e->g).attFlags & 2)) defs.push_back(e);
  }
  std::vector<std::wstring> values;
  const bool ask = AttReq() != 0;
  for (const Entity* d : defs) {
    const TextD& td = std::get<TextD>(d->g);
    std::wstring v = td.text;
    // An answer is asked for only when ATTREQ is nonzero and flag bit 8 is clear. Otherwise the
    // definition's text is used.
    if (ask && !(td.attFlags & 8)) {
      st = p.Ask([&] { return L"\n" + (td.prompt.empty() ? td.tag : td.prompt) + L" <" + td.text + L">: "; }, t);
      if (st != St::Ok) return p.Stopped(st);
      std::wstring s;
      // Enter or a point keeps the default. A number is used as text.
      if (TextOf(t, s) && !s.empty()) v = s;
    }
    values.push_back(v);
  }

  Entity ins;
  ins.type = EType::Insert;
  ins.layer = db.CurrentLayer();
  ins.normal = normal;
  InsertD id;
  id.block = block;
  id.pos = posOcs;
  id.scale = {sx, sy, sz};
  id.rotation = rot;
  ins.g = id;

  // Block coordinates -> the reference's ECS.
  const double c = std::cos(rot), s = std::sin(rot);
  // Subtracts the block base, scales, rotates by rot and offsets by the position. Example: base at
  // the origin, point (1,0), sx 2 and rot 90° give (0,2) plus posOcs.
  auto place = [&](Vec3 q) {
    Vec3 l = q - b.base;
    l = {l.x * sx, l.y * sy, l.z * sz};
    return Vec3{posOcs.x + l.x * c - l.y * s, posOcs.y + l.x * s + l.y * c, posOcs.z + l.z};
  };
  std::vector<Entity> attribs;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const Entity* d = defs[i];
    TextD td = std::get<TextD>(d->g);
    Entity a;
    a.type = EType::Attrib;
    // A definition whose layer is 0 takes the reference's layer.
    a.layer = d->layer == 0 ? ins.layer : d->layer;
    a.ltype = d->ltype;
    a.color = d->color;
    a.normal = normal;
    td.p1 = place(td.p1);
    td.p2 = place(td.p2);
    td.rotation = std::fmod(td.rotation + rot, 2.0 * M_PI);
    // Height follows |sy| and the width factor follows |sx/sy|. For example sx 2 and sy 1 keep the
    // height and double the width.
    td.height *= std::fabs(sy);
    td.width *= std::fabs(sx / sy);
    td.text = values[i];
    td.prompt.clear();
    td.attFlags &= ~8;
    a.g = td;
    attribs.push_back(std::move(a));
  }
  // Without attributes the reference is added alone. Otherwise AddComplex adds it together with
  // its attributes.
  if (attribs.empty())
    db.AddEntity(std::move(ins), db.modelBlock);
  else
    AddComplex(db, std::move(ins), std::move(attribs), db.modelBlock);
  return RTNORM;
}

}  // namespace cad
