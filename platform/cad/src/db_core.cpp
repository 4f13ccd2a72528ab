// The drawing database: default contents, tables, entity store, the working
// database and the undo journal.
#include <algorithm>
#include <iterator>
#include <memory>

#include "cad/dbobjects.h"
#include "db_model.h"

namespace cad {

namespace {
// Never destroyed: databases may outlive static destruction order.
std::map<std::int64_t, DbImpl*>& Registry() {
  // The registry maps each database serial to its implementation, so names can be turned back into
  // entities.
  static auto* r = new std::map<std::int64_t, DbImpl*>();
  return *r;
}
// Serials start at 1 and are never reused, so a name from a destroyed database finds nothing.
std::int64_t g_nextSerial = 1;
// When this is null, WorkingDatabase falls back to a default database that it creates on first
// use.
AcDbDatabase* g_working = nullptr;
std::unique_ptr<AcDbDatabase>& DefaultDb() {
  static std::unique_ptr<AcDbDatabase> db;
  return db;
}
}  // namespace


// --- tables ----------------------------------------------------------------------
template <class Rec>
int Table<Rec>::Find(const std::wstring& name) const {
  // Lookups go through UpperKey, so names that give the same key find one record.
  auto it = byKey.find(UpperKey(name));
  return it == byKey.end() ? -1 : it->second;
}
template <class Rec>
int Table<Rec>::Add(Rec rec) {
  int index = static_cast<int>(recs.size());
  // Adding a name that is already present repoints the key to the new index; the old record stays
  // in recs.
  byKey[UpperKey(rec.name)] = index;
  recs.push_back(std::move(rec));
  return index;
}
template <class Rec>
void Table<Rec>::Remove(int index) {
  // Remove only flags the record, so indexes held by undo actions stay valid. The key is dropped
  // only while it still points here, so a later record with the same name keeps its key.
  recs[index].erased = true;
  auto it = byKey.find(UpperKey(recs[index].name));
  if (it != byKey.end() && it->second == index) byKey.erase(it);
}
template <class Rec>
void Table<Rec>::Restore(int index) {
  recs[index].erased = false;
  // Restore takes the key back even when another record has claimed the name.
  byKey[UpperKey(recs[index].name)] = index;
}
template struct Table<LayerRec>;
template struct Table<LtypeRec>;
template struct Table<StyleRec>;
template struct Table<NamedRec>;
template struct Table<BlockRec>;

// --- database ---------------------------------------------------------------------
DbImpl::DbImpl(AcDbDatabase* o) : owner(o), serial(g_nextSerial++) {
  // The order of the adds below fixes the table indexes: ltypes 0 ByBlock, 1 ByLayer, 2
  // Continuous; layer "0" at 0; model space block 0 and paper space block 1.
  Registry()[serial] = this;
  nextHandle = 0x20;
  for (const wchar_t* n : {L"ByBlock", L"ByLayer", L"Continuous"}) {
    LtypeRec lt;
    lt.name = n;
    lt.desc = n == std::wstring(L"Continuous") ? L"Solid line" : L"";
    lt.h = NewHandle();
    ltypes.Add(lt);
  }
  LayerRec l0;
  l0.name = L"0";
  l0.h = NewHandle();
  layers.Add(l0);
  StyleRec st;
  st.name = L"Standard";
  st.h = NewHandle();
  styles.Add(st);
  appids.Add({L"ACAD", NewHandle(), false});
  dimstyles.Add({L"Standard", NewHandle(), false});
  for (const wchar_t* n : {L"*Model_Space", L"*Paper_Space"}) {
    BlockRec b;
    b.name = n;
    b.brHandle = NewHandle();
    b.beginHandle = NewHandle();
    b.endHandle = NewHandle();
    b.layoutHandle = NewHandle();
    const Handle br = b.brHandle;
    const int index = blocks.Add(b);
    // blockOfRecord maps a block record handle to its table index.
    blockOfRecord[br] = index;
    RebuildLive(index);
  }
  hVportActive = NewHandle();
  InitDrawingVars(*this);
}

Entity* DbImpl::Ent(Handle h) { return ents.Find(h); }
const Entity* DbImpl::Ent(Handle h) const { return ents.Find(h); }

int DbImpl::GroupIndex(Handle h) const {
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i].h == h && !groups[i].erased) return static_cast<int>(i);
  return -1;
}

Handle DbImpl::AddEntity(Entity e, int block) {
  // A nonzero handle is kept; this lets AddComplex choose the INSERT's handle ahead of its
  // attributes.
  if (e.handle == 0) e.handle = NewHandle();
  BlockRec& b = blocks.recs[block];
  e.owner = b.brHandle;
  // order is the entity's position in its block's list.
  e.order = static_cast<int>(b.ents.size());
  Handle h = e.handle;
  ents.push_back(std::move(e));
  b.ents.push_back(h);
  SyncLive(ents.back());
  // Undo flags the entity dead, along with an INSERT's attributes and sequence end, and leaves it
  // in the store; EntityOf then no longer finds it.
  undo.Record([h](DbImpl& db) {
    if (Entity* x = db.Ent(h)) {
      db.MarkDead(*x);
      if (auto* ins = std::get_if<InsertD>(&x->g)) {
        for (Handle a : ins->attribs)
          if (Entity* s = db.Ent(a)) db.MarkDead(*s);
        if (Entity* s = db.Ent(ins->seqend)) db.MarkDead(*s);
      }
    }
  });
  return h;
}

// Adds an INSERT with its attributes and sequence end.
Handle AddComplex(DbImpl& db, Entity ins, std::vector<Entity> attribs, int block) {
  // Handles run INSERT, attributes, then sequence end. The attributes and sequence end go straight
  // into the store, owned by the INSERT and kept out of the block's list. The INSERT is added
  // last, so its one undo action kills all of them.
  ins.handle = db.NewHandle();
  auto& d = std::get<InsertD>(ins.g);
  d.attribs.clear();
  for (Entity& a : attribs) {
    a.handle = db.NewHandle();
    a.owner = ins.handle;
    d.attribs.push_back(a.handle);
  }
  Entity seq;
  seq.type = EType::Seqend;
  seq.g = SeqendD{};
  seq.handle = db.NewHandle();
  seq.owner = ins.handle;
  seq.layer = ins.layer;
  d.seqend = seq.handle;
  for (Entity& a : attribs) {
    db.ents.push_back(std::move(a));
  }
  db.ents.push_back(std::move(seq));
  return db.AddEntity(std::move(ins), block);
}

void DbImpl::ModifyEntity(Handle h, const std::function<void(Entity&)>& change) {
  Entity* e = Ent(h);
  if (!e) return;
  // The whole entity is copied, and undo restores the copy and resyncs the live data.
  Entity old = *e;
  change(*e);
  undo.Record([old](DbImpl& db) {
    if (Entity* x = db.Ent(old.handle)) {
      *x = old;
      db.SyncLive(*x);
    }
  });
}

void DbImpl::EraseEntity(Handle h, bool erase) {
  Entity* e = Ent(h);
  // A missing or dead entity, or one already in the requested state, records no undo action.
  if (!e || e->dead || e->erased == erase) return;
  auto mark = [](DbImpl& db, Handle h, bool v) {
    Entity* x = db.Ent(h);
    if (!x || x->dead) return;
    db.MarkErased(*x, v);
    if (auto* ins = std::get_if<InsertD>(&x->g)) {
      for (Handle a : ins->attribs)
        if (Entity* s = db.Ent(a)) db.MarkErased(*s, v);
      if (Entity* s = db.Ent(ins->seqend)) db.MarkErased(*s, v);
    }
  };
  mark(*this, h, erase);
  // Undo applies the opposite state through the same lambda, which is copied into the action.
  undo.Record([h, erase, mark](DbImpl& db) { mark(db, h, !erase); });
}

namespace {
bool ValidSymbolName(std::wstring_view name, bool pipeAllowed) {
  // A valid name has 1 to 255 characters and no trailing blank.
  if (name.empty() || name.size() > 255 || name.back() == L' ') return false;
  static constexpr std::wstring_view kRefused = L"<>/\\\":;?*,=`";
  for (wchar_t c : name) {
    // Control characters, DEL and the listed characters are refused; "|" is allowed only when
    // pipeAllowed is set, so "A|B" fails through IsValidSymbolName.
    if (c < 0x20 || c == 0x7f || kRefused.find(c) != std::wstring_view::npos) return false;
    if (c == L'|' && !pipeAllowed) return false;
  }
  return true;
}
}  // namespace

bool IsValidSymbolName(const std::wstring& name) { return ValidSymbolName(name, false); }

int DbImpl::AddLayer(const LayerRec& rec) {
  LayerRec r = rec;
  r.h = NewHandle();
  int index = layers.Add(r);
  // Undo flags the new layer erased through Remove and drops its key.
  undo.Record([index](DbImpl& db) { db.layers.Remove(index); });
  return index;
}

// An existing layer is answered even when create is false. It answers -1 when the layer is missing
// and create is false, or when the new name is invalid.
int DbImpl::LayerFor(const std::wstring& name, bool create) {
  int li = layers.Find(name);
  if (li >= 0 || !create) return li;
  if (!IsValidSymbolName(name)) return -1;
  LayerRec r;
  r.name = name;
  return AddLayer(r);
}

void DbImpl::ModifyLayer(int index, const std::function<void(LayerRec&)>& change) {
  LayerRec old = layers.recs[index];
  change(layers.recs[index]);
  // Undo restores the whole earlier record at the same index.
  undo.Record([index, old](DbImpl& db) { db.layers.recs[index] = old; });
}

int DbImpl::AddLinetype(const LtypeRec& rec) {
  LtypeRec r = rec;
  r.h = NewHandle();
  int index = ltypes.Add(r);
  undo.Record([index](DbImpl& db) { db.ltypes.Remove(index); });
  return index;
}

int DbImpl::AddAppId(const std::wstring& name) {
  int index = appids.Add({name, NewHandle(), false});
  undo.Record([index](DbImpl& db) { db.appids.Remove(index); });
  return index;
}

int DbImpl::AddBlock(BlockRec rec, std::vector<Entity> contents) {
  int existing = blocks.Find(rec.name);
  std::vector<Handle> handles;
  // A new definition of an existing name keeps that block's record handle, so its contents and its
  // references still point to it.
  Handle br = existing >= 0 ? blocks.recs[existing].brHandle : NewHandle();
  for (Entity& e : contents) {
    e.handle = NewHandle();
    e.owner = br;
    e.order = static_cast<int>(handles.size());
    handles.push_back(e.handle);
    ents.push_back(std::move(e));
  }
  if (existing >= 0) {
    // A new definition of a block replaces its contents; references show
    // the new contents.
    BlockRec old = blocks.recs[existing];
    // The old contents are only flagged erased, not dead, so undo can bring them back.
    for (Handle h : old.ents)
      if (Entity* e = Ent(h)) e->erased = true;
    BlockRec& b = blocks.recs[existing];
    b.base = rec.base;
    b.flags = rec.flags;
    b.desc = rec.desc;
    b.ents = handles;
    RebuildLive(existing);
    // Undo kills the new contents, revives the old ones, restores the record and rebuilds the live
    // data.
    undo.Record([existing, old, handles](DbImpl& db) {
      for (Handle h : handles)
        if (Entity* e = db.Ent(h)) e->erased = e->dead = true;
      for (Handle h : old.ents)
        if (Entity* e = db.Ent(h)) e->erased = false;
      db.blocks.recs[existing] = old;
      db.RebuildLive(existing);
    });
    return existing;
  }
  rec.brHandle = br;
  rec.beginHandle = NewHandle();
  rec.endHandle = NewHandle();
  rec.ents = handles;
  int index = blocks.Add(rec);
  blockOfRecord[br] = index;
  RebuildLive(index);
  // Undo kills the contents, removes the record and rebuilds the live data for that index.
  undo.Record([index](DbImpl& db) {
    for (Handle h : db.blocks.recs[index].ents)
      if (Entity* e = db.Ent(h)) e->erased = e->dead = true;
    db.blocks.Remove(index);
    db.RebuildLive(index);
  });
  return index;
}

int DbImpl::AddGroup(GroupRec rec) {
  rec.h = NewHandle();
  int index = static_cast<int>(groups.size());
  groups.push_back(std::move(rec));
  // Groups live outside Table, so undo only flags the group erased, and GroupIndex skips erased
  // groups.
  undo.Record([index](DbImpl& db) { db.groups[index].erased = true; });
  return index;
}

void DbImpl::ModifyGroup(int index, const std::function<void(GroupRec&)>& change) {
  GroupRec old = groups[index];
  change(groups[index]);
  undo.Record([index, old](DbImpl& db) { db.groups[index] = old; });
}

// --- undo journal -----------------------------------------------------------------
void UndoJournal::Clear() {
  actions_.clear();
  steps_.clear();
}
void UndoJournal::Record(Action revert) {
  // Nothing is recorded while undo replays or when control is None.
  if (replaying_ || control_ == Control::None) return;
  // An open group, or an operation whose step has begun, adds to the current step. Otherwise a new
  // step starts at the current end: with actions_ size 5 and steps_ {0,3}, steps_ becomes {0,3,5}.
  if (groupOpen_ || (depth_ > 0 && opStepOpen_)) {
    actions_.push_back(std::move(revert));
    return;
  }
  // Under One, the journal is cleared first, so only the newest step remains.
  if (control_ == Control::One) Clear();
  steps_.push_back(actions_.size());
  actions_.push_back(std::move(revert));
  // Inside an operation the first record opens the step, and the later ones join it.
  if (depth_ > 0) opStepOpen_ = true;
}
void UndoJournal::BeginOp() { ++depth_; }
void UndoJournal::EndOp() {
  // The step closes only when the outermost operation ends.
  if (depth_ > 0 && --depth_ == 0) opStepOpen_ = false;
}
void UndoJournal::BeginGroup() {
  if (control_ == Control::None) return;
  if (groupOpen_) EndGroup();
  if (control_ == Control::One) Clear();
  // A group's step begins at the current end, even before any action is recorded.
  steps_.push_back(actions_.size());
  groupOpen_ = true;
  opStepOpen_ = false;
}
void UndoJournal::EndGroup() {
  if (!groupOpen_) return;
  groupOpen_ = false;
  opStepOpen_ = false;
  // A group that recorded nothing drops its empty step marker.
  if (!steps_.empty() && steps_.back() == actions_.size()) steps_.pop_back();
}
void UndoJournal::SetControl(Control c) {
  control_ = c;
  if (c == Control::None) {
    Clear();
    groupOpen_ = false;
  } else if (c == Control::One && steps_.size() > 1) {
    // Only the newest step is kept: with steps_ {0,3,5} and 7 actions, the first 5 actions are
    // erased and steps_ becomes {0}.
    actions_.erase(actions_.begin(), actions_.begin() + static_cast<std::ptrdiff_t>(steps_.back()));
    steps_.assign(1, 0);
  }
}
bool UndoJournal::UndoStep(DbImpl& db) {
  // Undo during an open group closes it first and undoes the group so far.
  if (groupOpen_) EndGroup();
  if (steps_.empty()) return false;
  const auto start = actions_.begin() + static_cast<std::ptrdiff_t>(steps_.back());
  // The step's actions are moved out and erased before they run.
  std::vector<Action> step(std::make_move_iterator(start), std::make_move_iterator(actions_.end()));
  actions_.erase(start, actions_.end());
  steps_.pop_back();
  replaying_ = true;
  // Actions run newest first, so later changes are undone before earlier ones.
  for (auto it = step.rbegin(); it != step.rend(); ++it) (*it)(db);
  replaying_ = false;
  // After an undo, the next record starts a new step.
  opStepOpen_ = false;
  return true;
}

// --- names and the working database ---------------------------------------------------
DbImpl& Db() { return WorkingDatabase()->impl(); }

DbImpl* DbBySerial(std::int64_t serial) {
  auto it = Registry().find(serial);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const DbImpl*> AllDatabases() {
  std::vector<const DbImpl*> all;
  all.reserve(Registry().size());
  for (const auto& [serial, db] : Registry()) all.push_back(db);
  return all;
}

void NameOf(const DbImpl& db, Handle h, ads_name out) {
  // A name holds the handle in slot 0 and the database serial in slot 1.
  out[0] = static_cast<std::int64_t>(h);
  out[1] = db.serial;
}

Entity* EntityOf(const ads_name n, DbImpl** dbOut) {
  // A null name, an unknown serial, or a missing or dead entity gives nullptr, with dbOut left
  // untouched. An erased entity is still answered.
  if (!n) return nullptr;
  DbImpl* db = DbBySerial(n[1]);
  if (!db) return nullptr;
  Entity* e = db->Ent(static_cast<Handle>(n[0]));
  if (!e || e->dead) return nullptr;
  if (dbOut) *dbOut = db;
  return e;
}

AcDbDatabase* WorkingDatabase() {
  if (g_working) return g_working;
  // The default database is created on first use and lasts until static destruction.
  if (!DefaultDb()) DefaultDb() = std::make_unique<AcDbDatabase>();
  return DefaultDb().get();
}

void SetWorkingDatabase(AcDbDatabase* db) { g_working = db; }

}  // namespace cad

AcDbDatabase::AcDbDatabase() : impl_(std::make_unique<cad::DbImpl>(this)) {}

AcDbDatabase::~AcDbDatabase() {
  // The destructor clears the working pointer and the registry entry, so names that point into
  // this database no longer resolve.
  if (cad::g_working == this) cad::g_working = nullptr;
  cad::Registry().erase(impl_->serial);
}

int AcDbDatabase::entityCount() const {
  int n = 0;
  const cad::DbImpl& d = *impl_;
  // Only the model space entities that are not flagged erased are counted.
  for (cad::Handle h : d.blocks.recs[d.modelBlock].ents) {
    const cad::Entity* e = d.Ent(h);
    if (e && !e->erased) ++n;
  }
  return n;
}

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const { return cad::WorkingDatabase(); }

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices services;
  return &services;
}

int acdbSNValid(const ACHAR* name, int pipeAllowed) {
  // A null name is refused, and any nonzero pipeAllowed allows "|".
  return name && cad::ValidSymbolName(name, pipeAllowed != 0) ? RTNORM : RTERROR;
}
