// Selection sets and their transformation.
#include <algorithm>
#include <map>
#include <vector>

#include "cad/acdb.h"
#include "cad/database.h"
#include "db_model.h"

namespace cad {
namespace {
using Name = std::pair<std::int64_t, std::int64_t>;

// The names in the order they were added, and the same names sorted, so
// adding to a large set finds a name already there without a walk (a
// preview collects its entities one by one, newest last, so the sorted
// copy mostly grows at its end).
struct SelSet {
  std::vector<Name> names;
  std::vector<Name> sorted;

  bool Add(const Name& n) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), n);
    if (at != sorted.end() && *at == n) return false;
    sorted.insert(at, n);
    names.push_back(n);
    return true;
  }
  bool Remove(const Name& n) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), n);
    if (at == sorted.end() || *at != n) return false;
    sorted.erase(at);
    names.erase(std::find(names.begin(), names.end(), n));
    return true;
  }
};
std::map<std::int64_t, SelSet>& Sets() {
  static std::map<std::int64_t, SelSet> s;
  return s;
}
std::int64_t g_nextSet = 1;
// Selection set names carry this tag in their second word.
constexpr std::int64_t kSetTag = 0x5353;

SelSet* SetOf(const ads_name n) {
  if (!n || n[1] != kSetTag) return nullptr;
  auto it = Sets().find(n[0]);
  return it == Sets().end() ? nullptr : &it->second;
}
}  // namespace

int LiveSelectionSetCount() { return static_cast<int>(Sets().size()); }
}  // namespace cad

using namespace cad;

int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result) {
  const bool haveEnt = ename && !ads_name_nil(ename);
  const bool haveSet = sname && !ads_name_nil(sname);
  if (haveEnt) {
    Entity* e = EntityOf(ename);
    if (!e || e->erased || e->type == EType::Attrib || e->type == EType::Seqend) return RTERROR;
  }
  SelSet* set = nullptr;
  std::int64_t id = 0;
  if (haveSet) {
    set = SetOf(sname);
    if (!set) return RTERROR;
    id = sname[0];
  } else {
    id = g_nextSet++;
    set = &Sets()[id];
    // Room for a preview's entities from the start.
    set->names.reserve(64);
    set->sorted.reserve(64);
  }
  if (haveEnt) set->Add({ename[0], ename[1]});
  if (result) result[0] = id, result[1] = kSetTag;
  return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss) {
  SelSet* set = SetOf(ss);
  if (!set || !ename) return RTERROR;
  return set->Remove({ename[0], ename[1]}) ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name sname) {
  if (!SetOf(sname)) return RTERROR;
  Sets().erase(sname[0]);
  return RTNORM;
}

int acedSSLength(const ads_name sname, std::int32_t* len) {
  SelSet* set = SetOf(sname);
  if (!set || !len) return RTERROR;
  *len = static_cast<std::int32_t>(set->names.size());
  return RTNORM;
}

int acedSSName(const ads_name ss, std::int32_t i, ads_name entres) {
  SelSet* set = SetOf(ss);
  if (!set || !entres || i < 0 || static_cast<std::size_t>(i) >= set->names.size()) return RTERROR;
  entres[0] = set->names[i].first;
  entres[1] = set->names[i].second;
  return RTNORM;
}

int acedXformSS(const ads_name ssname, ads_matrix genmat) {
  SelSet* set = SetOf(ssname);
  Xform x;
  if (!set || !genmat || !MakeXform(genmat, x)) return RTERROR;
  UndoOp op(Db());
  for (auto& n : set->names) {
    DbImpl* db = nullptr;
    ads_name name = {n.first, n.second};
    Entity* e = EntityOf(name, &db);
    if (!e || e->erased) continue;
    db->ModifyEntity(e->handle, [&x](Entity& ent) { TransformEntity(x, ent); });
    if (e->type == EType::Insert) {
      std::vector<Handle> subs = std::get<InsertD>(db->Ent(e->handle)->g).attribs;
      for (Handle a : subs) db->ModifyEntity(a, [&x](Entity& ent) { TransformEntity(x, ent); });
    }
  }
  return RTNORM;
}
