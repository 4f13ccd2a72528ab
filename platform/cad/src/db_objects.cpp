// Object-level access: opening entities, block references and their
// attributes, groups and the group dictionary.
#include <cstdlib>

#include "cad/dbobjects.h"
#include "db_model.h"

// Gives object-style access to the entities, attributes, groups and group dictionary of a DbImpl.
// Every open goes through acdbOpenObject, which checks the database's open list, picks a wrapper
// class by entity type or handle and binds it with bindOpen; close() or the destructor gives that
// access back. A wrapper holds only an id and reads or changes the DbImpl records on each call,
// and each change runs inside an UndoOp through ModifyEntity, EraseEntity or ModifyGroup. A group
// not yet bound keeps its description, selectability and members in Pending until
// AcDbDictionary::setAt turns them into a GroupRec and opens the group for write.
const AcDbObjectId AcDbObjectId::kNull{};

namespace cad {
namespace {
// Wrappers bound open at this moment across all databases: bindOpen raises it, close() and the
// destructor lower it.
int g_openCount = 0;
// Null when the id carries no database.
DbImpl* ImplOf(const AcDbObjectId& id) { return id.database() ? &id.database()->impl() : nullptr; }
}  // namespace
int OpenObjectCount() { return g_openCount; }
}  // namespace cad

using namespace cad;

// What an unbound group holds. setAt copies it into the new GroupRec, and the unbound branches of
// the group methods read and change it instead of a record.
struct AcDbGroup::Pending {
  std::wstring desc;
  bool selectable = true;
  std::vector<AcDbObjectId> members;
};

// --- AcDbObject -------------------------------------------------------------------------
AcDbObject::~AcDbObject() {
  if (open_) {
    // Deleted without close(): release the access all the same.
    if (DbImpl* db = ImplOf(id_)) db->open.Close(id_.handle(), mode_ == AcDb::kForWrite);
    --g_openCount;
  }
}

// Any mode other than kForWrite binds for read. The id must have a database, since its open list
// is updated without a check.
void AcDbObject::bindOpen(const AcDbObjectId& id, AcDb::OpenMode mode) {
  id_ = id;
  mode_ = mode == AcDb::kForWrite ? AcDb::kForWrite : AcDb::kForRead;
  open_ = true;
  ++g_openCount;
  ImplOf(id)->open.Open(id.handle(), mode_ == AcDb::kForWrite);
}

// An unbound object (such as a group not yet put in a dictionary) answers eNotInDatabase.
Acad::ErrorStatus AcDbObject::checkWrite() const {
  if (!open_) return Acad::eNotInDatabase;
  if (mode_ != AcDb::kForWrite) return Acad::eNotOpenForWrite;
  return Acad::eOk;
}

// Entities are looked up first, then groups by a scan of the group list. Any other handle, such as
// the group dictionary, reads as not erased.
bool AcDbObject::isErased() const {
  DbImpl* db = ImplOf(id_);
  if (!db) return false;
  if (const Entity* e = db->Ent(id_.handle())) return e->erased;
  for (const auto& g : db->groups)
    if (g.h == id_.handle()) return g.erased;
  return false;
}

// Readers counts this object's own read too, so more than one means another reader holds it.
// Opening for write turns the entry into the writer mark, replacing the count of 1.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!open_) return Acad::eNotInDatabase;
  if (mode_ == AcDb::kForWrite) return Acad::eOk;
  DbImpl* db = ImplOf(id_);
  if (db->open.Readers(id_.handle()) > 1) return Acad::eWasOpenedForRead;
  db->open.Open(id_.handle(), true);
  mode_ = AcDb::kForWrite;
  return Acad::eOk;
}

// ATTRIB and SEQEND records belong to their INSERT and are not erased alone. A group can only be
// erased here: erase(false) on a group answers eNotApplicable.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  DbImpl* db = ImplOf(id_);
  UndoOp op(*db);
  if (const Entity* e = db->Ent(id_.handle())) {
    if (e->type == EType::Attrib || e->type == EType::Seqend) return Acad::eNotApplicable;
    db->EraseEntity(id_.handle(), erasing);
    return Acad::eOk;
  }
  int gi = db->GroupIndex(id_.handle());
  if (gi >= 0 && erasing) {
    db->ModifyGroup(gi, [](GroupRec& g) { g.erased = true; });
    return Acad::eOk;
  }
  return Acad::eNotApplicable;
}

// The wrapper deletes itself after releasing its access, so the caller's pointer is not used
// again.
Acad::ErrorStatus AcDbObject::close() {
  if (!open_) return Acad::eNotInDatabase;
  DbImpl* db = ImplOf(id_);
  db->open.Close(id_.handle(), mode_ == AcDb::kForWrite);
  open_ = false;
  --g_openCount;
  delete this;
  return Acad::eOk;
}

// --- opening ------------------------------------------------------------------------------
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name ent) {
  // EntityOf resolves the name and also gives its database; the id pairs that database's owner
  // with the entity's handle.
  DbImpl* db = nullptr;
  Entity* e = EntityOf(ent, &db);
  if (!e) return Acad::eUnknownHandle;
  id = AcDbObjectId(db->owner, e->handle);
  return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name ent, AcDbObjectId id) {
  DbImpl* db = ImplOf(id);
  if (!db || id.isNull()) return Acad::eNullObjectId;
  NameOf(*db, id.handle(), ent);
  return Acad::eOk;
}

// A writer blocks every further open, and a reader blocks an open for write. Example: two reads
// succeed, then a write answers eWasOpenedForRead. A dead entity (creation undone) answers
// eUnknownHandle; an erased one opens only with openErased.
Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  if (id.isNull()) return Acad::eNullObjectId;
  DbImpl* db = ImplOf(id);
  Handle h = id.handle();
  if (db->open.ForWrite(h)) return Acad::eWasOpenedForWrite;
  if (mode == AcDb::kForWrite && db->open.Readers(h) > 0) return Acad::eWasOpenedForRead;
  AcDbObject* made = nullptr;
  if (const Entity* e = db->Ent(h)) {
    if (e->dead) return Acad::eUnknownHandle;
    if (e->erased && !openErased) return Acad::eWasErased;
    // The wrapper class follows the entity type; every other type gets a plain AcDbEntity.
    if (e->type == EType::Insert)
      made = new AcDbBlockReference();
    else if (e->type == EType::Attrib)
      made = new AcDbAttribute();
    else if (e->type == EType::Attdef)
      made = new AcDbAttributeDefinition();
    else if (e->type == EType::Seqend)
      made = new AcDbSequenceEnd();
    else
      made = new AcDbEntity();
  } else if (h == db->hGroupDict) {
    made = new AcDbDictionary();
  } else {
    // Groups are found by a scan, by handle, after entities and the group dictionary.
    for (const auto& g : db->groups)
      if (g.h == h) {
        if (g.erased && !openErased) return Acad::eWasErased;
        made = new AcDbGroup();
      }
  }
  if (!made) return Acad::eUnknownHandle;
  made->bindOpen(id, mode);
  obj = made;
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  ent = nullptr;
  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(obj, id, mode, openErased);
  if (es != Acad::eOk) return es;
  // On a failed cast the object is closed, so the open list and the count drop back.
  ent = AcDbEntity::cast(obj);
  if (!ent) {
    obj->close();
    return Acad::eWrongObjectType;
  }
  return Acad::eOk;
}

// --- entities -------------------------------------------------------------------------------
ACHAR* AcDbEntity::layer() const {
  DbImpl* db = ImplOf(id_);
  const Entity* e = db ? db->Ent(id_.handle()) : nullptr;
  // The answer is a new string in every case, empty when the entity is not found.
  return acutNewString(e ? db->layers.recs[e->layer].name.c_str() : L"");
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  DbImpl* db = ImplOf(id_);
  // The layer must already exist: a missing name answers eKeyNotFound and no layer is made.
  int li = db->layers.Find(name ? name : L"");
  if (li < 0) return Acad::eKeyNotFound;
  UndoOp op(*db);
  db->ModifyEntity(id_.handle(), [li](Entity& e) { e.layer = li; });
  return Acad::eOk;
}

AcDbObjectIterator::AcDbObjectIterator(std::vector<AcDbObjectId> ids) : ids_(std::move(ids)) {}
// Stepping back from position 0 moves to ids_.size(), one past the end. A forward step stops at
// that same position.
void AcDbObjectIterator::step(bool backwards, bool) {
  if (backwards) {
    if (pos_ == 0)
      pos_ = ids_.size();
    else
      --pos_;
  } else if (pos_ < ids_.size()) {
    ++pos_;
  }
}
AcDbEntity* AcDbObjectIterator::entity() {
  AcDbEntity* e = nullptr;
  // Each call opens a new read wrapper that the caller closes; a failed open gives null.
  if (done() || acdbOpenAcDbEntity(e, ids_[pos_], AcDb::kForRead) != Acad::eOk) return nullptr;
  return e;
}

// The iterator holds a copy of the attribute handles taken at this call, and the caller owns it.
AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
  std::vector<AcDbObjectId> ids;
  DbImpl* db = ImplOf(id_);
  if (const Entity* e = db ? db->Ent(id_.handle()) : nullptr)
    for (Handle a : std::get<InsertD>(e->g).attribs) ids.emplace_back(id_.database(), a);
  return new AcDbObjectIterator(std::move(ids));
}

ACHAR* AcDbBlockReference::blockName() const {
  DbImpl* db = ImplOf(id_);
  const Entity* e = db ? db->Ent(id_.handle()) : nullptr;
  return acutNewString(e ? db->blocks.recs[std::get<InsertD>(e->g).block].name.c_str() : L"");
}

namespace {
// Null when the entity's data is not TextD (TEXT, ATTRIB and ATTDEF share it).
const TextD* AttOf(const AcDbObjectId& id) {
  DbImpl* db = ImplOf(id);
  const Entity* e = db ? db->Ent(id.handle()) : nullptr;
  return e ? std::get_if<TextD>(&e->g) : nullptr;
}
}  // namespace

ACHAR* AcDbAttribute::tag() const {
  const TextD* t = AttOf(id_);
  return acutNewString(t ? t->tag.c_str() : L"");
}
ACHAR* AcDbAttribute::textString() const {
  const TextD* t = AttOf(id_);
  return acutNewString(t ? t->text.c_str() : L"");
}
// Bit 1 of attFlags marks an invisible attribute, bit 2 a constant one.
bool AcDbAttribute::isInvisible() const {
  const TextD* t = AttOf(id_);
  return t && (t->attFlags & 1);
}
bool AcDbAttribute::isConstant() const {
  const TextD* t = AttOf(id_);
  return t && (t->attFlags & 2);
}
Acad::ErrorStatus AcDbAttribute::setTextString(const ACHAR* text) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  if (!text) return Acad::eInvalidInput;
  DbImpl* db = ImplOf(id_);
  std::wstring value = text;
  UndoOp op(*db);
  db->ModifyEntity(id_.handle(), [&value](Entity& e) { std::get<TextD>(e.g).text = value; });
  return Acad::eOk;
}

// --- groups -------------------------------------------------------------------------------------
AcDbGroup::AcDbGroup() : pending_(new Pending) {}
AcDbGroup::AcDbGroup(const ACHAR* description, bool selectable) : pending_(new Pending) {
  pending_->desc = description ? description : L"";
  pending_->selectable = selectable;
}
AcDbGroup::~AcDbGroup() { delete pending_; }

namespace {
// index receives the group's position in db->groups when found.
GroupRec* GroupOf(const AcDbObjectId& id, int* index = nullptr) {
  DbImpl* db = ImplOf(id);
  if (!db) return nullptr;
  int gi = db->GroupIndex(id.handle());
  if (gi < 0) return nullptr;
  if (index) *index = gi;
  return &db->groups[gi];
}
}  // namespace

// Unbound, only the pending description changes. Bound, the group must be open for write and still
// on record.
Acad::ErrorStatus AcDbGroup::setDescription(const ACHAR* text) {
  std::wstring d = text ? text : L"";
  if (!open_) {
    pending_->desc = d;
    return Acad::eOk;
  }
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  int gi = -1;
  if (!GroupOf(id_, &gi)) return Acad::eWasErased;
  DbImpl* db = ImplOf(id_);
  UndoOp op(*db);
  db->ModifyGroup(gi, [&d](GroupRec& g) { g.desc = d; });
  return Acad::eOk;
}

ACHAR* AcDbGroup::description() const {
  if (!open_) return acutNewString(pending_->desc.c_str());
  const GroupRec* g = GroupOf(id_);
  return acutNewString(g ? g->desc.c_str() : L"");
}

// The member must be live and owned by its database's model-space block; this is checked before
// the unbound branch, so pending members pass the same test. Whether the member's database matches
// is checked for a bound group here and for a pending one in setAt.
Acad::ErrorStatus AcDbGroup::append(AcDbObjectId id) {
  if (id.isNull()) return Acad::eNullObjectId;
  DbImpl* edb = ImplOf(id);
  const Entity* e = edb->Ent(id.handle());
  if (!e || e->dead || e->erased) return Acad::eWasErased;
  if (e->owner != edb->blocks.recs[edb->modelBlock].brHandle) return Acad::eNotApplicable;
  if (!open_) {
    for (auto& m : pending_->members)
      if (m == id) return Acad::eDuplicateKey;
    pending_->members.push_back(id);
    return Acad::eOk;
  }
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  if (id.database() != id_.database()) return Acad::eNotApplicable;
  int gi = -1;
  GroupRec* g = GroupOf(id_, &gi);
  if (!g) return Acad::eWasErased;
  for (Handle m : g->members)
    if (m == id.handle()) return Acad::eDuplicateKey;
  // edb is the group's own database here, after the check above.
  UndoOp op(*edb);
  edb->ModifyGroup(gi, [&id](GroupRec& r) { r.members.push_back(id.handle()); });
  return Acad::eOk;
}

// Unbound, ids are compared whole. Bound, only the handle is compared.
Acad::ErrorStatus AcDbGroup::remove(AcDbObjectId id) {
  if (!open_) {
    for (auto it = pending_->members.begin(); it != pending_->members.end(); ++it)
      if (*it == id) {
        pending_->members.erase(it);
        return Acad::eOk;
      }
    return Acad::eNotApplicable;
  }
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  int gi = -1;
  GroupRec* g = GroupOf(id_, &gi);
  if (!g) return Acad::eWasErased;
  for (std::size_t i = 0; i < g->members.size(); ++i)
    if (g->members[i] == id.handle()) {
      DbImpl* db = ImplOf(id_);
      UndoOp op(*db);
      db->ModifyGroup(gi, [i](GroupRec& r) { r.members.erase(r.members.begin() + static_cast<long>(i)); });
      return Acad::eOk;
    }
  return Acad::eNotApplicable;
}

std::uint32_t AcDbGroup::numEntities() const { return static_cast<std::uint32_t>(entityIds().size()); }

// Erased members stay in the record but are left out here, so numEntities counts only live ones.
// Pending members are answered as they stand.
std::vector<AcDbObjectId> AcDbGroup::entityIds() const {
  if (!open_) return pending_->members;
  std::vector<AcDbObjectId> ids;
  if (const GroupRec* g = GroupOf(id_)) {
    DbImpl* db = ImplOf(id_);
    for (Handle m : g->members) {
      const Entity* e = db->Ent(m);
      if (e && !e->erased) ids.emplace_back(id_.database(), m);
    }
  }
  return ids;
}

// An unbound group has no name yet, so it answers not anonymous, and name() answers an empty
// string.
bool AcDbGroup::isAnonymous() const {
  const GroupRec* g = open_ ? GroupOf(id_) : nullptr;
  return g && g->anonymous;
}

ACHAR* AcDbGroup::name() const {
  const GroupRec* g = open_ ? GroupOf(id_) : nullptr;
  return acutNewString(g ? g->name.c_str() : L"");
}

// --- the group dictionary ---------------------------------------------------------------
Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  AcDbObject* obj = nullptr;
  dict = nullptr;
  // The cast is sound because acdbOpenObject makes an AcDbDictionary for hGroupDict.
  Acad::ErrorStatus es = acdbOpenObject(obj, AcDbObjectId(this, impl().hGroupDict), mode);
  if (es != Acad::eOk) return es;
  dict = static_cast<AcDbDictionary*>(obj);
  return Acad::eOk;
}

namespace {
// A case-blind scan that skips erased groups. Example: "doors" finds a live group named "Doors".
int FindGroup(const DbImpl& db, const std::wstring& key) {
  std::wstring k = UpperKey(key);
  for (std::size_t i = 0; i < db.groups.size(); ++i)
    if (!db.groups[i].erased && UpperKey(db.groups[i].name) == k) return static_cast<int>(i);
  return -1;
}
}  // namespace

// obj must be a group not yet bound. The key "*" makes an anonymous name from the counter: the
// first is *A1, then *A2. A pending member from another database refuses the whole call.
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* obj, AcDbObjectId& newId) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  AcDbGroup* group = AcDbGroup::cast(obj);
  if (!key || !group) return Acad::eInvalidInput;
  if (group->isReadEnabled()) return Acad::eAlreadyInDb;
  DbImpl* db = ImplOf(id_);
  std::wstring name = key;
  GroupRec rec;
  if (name == L"*") {
    rec.anonymous = true;
    rec.name = L"*A" + std::to_wstring(++db->anonGroupCounter);
  } else {
    if (!IsValidSymbolName(name)) return Acad::eInvalidInput;
    rec.name = name;
  }
  for (const AcDbObjectId& m : group->pending()->members) {
    if (m.database() != id_.database()) return Acad::eNotApplicable;
    rec.members.push_back(m.handle());
  }
  rec.desc = group->pending()->desc;
  rec.selectable = group->pending()->selectable;
  // The old entry's erasure and the new group form one undo step.
  UndoOp op(*db);
  // A named entry that exists is replaced, as the host's dictionaries do.
  int old = rec.anonymous ? -1 : FindGroup(*db, name);
  if (old >= 0) db->ModifyGroup(old, [](GroupRec& g) { g.erased = true; });
  int gi = db->AddGroup(rec);
  newId = AcDbObjectId(id_.database(), db->groups[gi].h);
  // The group comes back bound for write, so the caller closes it.
  group->bindOpen(newId, AcDb::kForWrite);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
  DbImpl* db = ImplOf(id_);
  int gi = key ? FindGroup(*db, key) : -1;
  if (gi < 0) return Acad::eKeyNotFound;
  id = AcDbObjectId(id_.database(), db->groups[gi].h);
  return Acad::eOk;
}

bool AcDbDictionary::has(const ACHAR* key) const {
  AcDbObjectId id;
  return getAt(key, id) == Acad::eOk;
}

// Counts every live group, named or anonymous.
std::uint32_t AcDbDictionary::numEntries() const {
  DbImpl* db = ImplOf(id_);
  std::uint32_t n = 0;
  for (const auto& g : db->groups) n += g.erased ? 0 : 1;
  return n;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  DbImpl* db = ImplOf(id_);
  int gi = key ? FindGroup(*db, key) : -1;
  if (gi < 0) return Acad::eKeyNotFound;
  UndoOp op(*db);
  // Only the erased mark changes, and the record stays for undo.
  db->ModifyGroup(gi, [](GroupRec& g) { g.erased = true; });
  return Acad::eOk;
}
