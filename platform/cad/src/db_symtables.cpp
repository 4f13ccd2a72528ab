// The layer and linetype tables and the layer records as database objects.
#include "cad/symtables.h"

#include "cad/database.h"
#include "db_model.h"

using namespace cad;

namespace {

// Yields the internals of the database an id belongs to, or null for an id with no database; the
// record accessors below find their rows through it.
DbImpl* ImplOf(const AcDbObjectId& id) { return id.database() ? &id.database()->impl() : nullptr; }

// Opens an object of type T on a handle of db, by the rules of acdbOpenObject.
template <class T>
Acad::ErrorStatus OpenAs(AcDbDatabase* db, Handle h, AcDb::OpenMode mode, T*& out) {
  // The output is cleared first, so a caller sees null on every failing path.
  out = nullptr;
  DbImpl& impl = db->impl();
  // A handle open for write blocks every further open. A handle with readers blocks only a write
  // open, so several readers can share it.
  if (impl.open.ForWrite(h)) return Acad::eWasOpenedForWrite;
  if (mode == AcDb::kForWrite && impl.open.Readers(h) > 0) return Acad::eWasOpenedForRead;
  // Each successful open makes a new object bound to the handle and the requested mode.
  T* made = new T();
  made->bindOpen(AcDbObjectId(db, h), mode);
  out = made;
  return Acad::eOk;
}

// Linear search over the layer rows by handle. It gives -1 when the handle is not a layer of this
// database, and the callers turn that into eNotInDatabase.
int LayerIndex(const DbImpl& db, Handle h) {
  for (std::size_t i = 0; i < db.layers.recs.size(); ++i)
    if (db.layers.recs[i].h == h) return static_cast<int>(i);
  return -1;
}

int LinetypeIndex(const DbImpl& db, Handle h) {
  for (std::size_t i = 0; i < db.ltypes.recs.size(); ++i)
    if (db.ltypes.recs[i].h == h) return static_cast<int>(i);
  return -1;
}

// Looks the name up in the table. A null name gives eInvalidInput. An erased row counts as not
// found unless getErased is set. A hit is returned as an id made from the owner database and the
// row's handle.
template <class Rec>
Acad::ErrorStatus FindRecord(const Table<Rec>& table, AcDbDatabase* owner, const ACHAR* name, AcDbObjectId& id,
                             bool getErased) {
  id.setNull();
  if (!name) return Acad::eInvalidInput;
  int i = table.Find(name);
  if (i < 0 || (table.recs[i].erased && !getErased)) return Acad::eKeyNotFound;
  id = AcDbObjectId(owner, table.recs[i].h);
  return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
  return OpenAs(this, impl().hLayerTable, mode, table);
}

Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode) {
  return OpenAs(this, impl().hLtypeTable, mode, table);
}

// --- tables -------------------------------------------------------------------------------
bool AcDbLayerTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
  if (!isReadEnabled()) return Acad::eNotInDatabase;
  return FindRecord(ImplOf(id_)->layers, database(), name, id, getErased);
}

Acad::ErrorStatus AcDbLayerTable::getAt(const ACHAR* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                                        bool openErased) const {
  record = nullptr;
  AcDbObjectId id;
  // The name is resolved to an id first, so openErased decides whether an erased record can be
  // found and opened; the open itself goes by handle.
  if (auto es = getAt(name, id, openErased); es != Acad::eOk) return es;
  return OpenAs(database(), id.handle(), mode, record);
}

bool AcDbLinetypeTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
  if (!isReadEnabled()) return Acad::eNotInDatabase;
  return FindRecord(ImplOf(id_)->ltypes, database(), name, id, getErased);
}

// --- layer records --------------------------------------------------------------------------
Acad::ErrorStatus AcDbLayerTableRecord::getName(ACHAR*& name) const {
  name = nullptr;
  DbImpl* db = ImplOf(id_);
  int i = db ? LayerIndex(*db, id_.handle()) : -1;
  if (i < 0) return Acad::eNotInDatabase;
  name = acutNewString(db->layers.recs[i].name.c_str());
  return Acad::eOk;
}

AcCmColor AcDbLayerTableRecord::color() const {
  AcCmColor c;
  DbImpl* db = ImplOf(id_);
  int i = db ? LayerIndex(*db, id_.handle()) : -1;
  if (i >= 0) {
    // The stored index may be negative; only its magnitude is reported, so a stored -7 reads as 7.
    int index = db->layers.recs[i].color;
    c.setColorIndex(static_cast<std::uint16_t>(index < 0 ? -index : index));
  }
  return c;
}

Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  const int index = color.colorIndex();
  // Only index colors from 1 to 255 are accepted; 0 and 256 are refused.
  if (index < 1 || index > 255) return Acad::eInvalidInput;
  DbImpl* db = ImplOf(id_);
  int i = LayerIndex(*db, id_.handle());
  if (i < 0) return Acad::eNotInDatabase;
  UndoOp op(*db);
  // The sign already stored is kept: a stored -7 set to 3 becomes -3.
  db->ModifyLayer(i, [index](LayerRec& r) { r.color = r.color < 0 ? -index : index; });
  return Acad::eOk;
}

AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const {
  DbImpl* db = ImplOf(id_);
  int i = db ? LayerIndex(*db, id_.handle()) : -1;
  if (i < 0) return AcDbObjectId();
  // The layer holds its linetype as a row index into the linetype table, so the id is built from
  // that row's handle.
  return AcDbObjectId(database(), db->ltypes.recs[db->layers.recs[i].ltype].h);
}

Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
  if (auto es = checkWrite(); es != Acad::eOk) return es;
  if (id.isNull()) return Acad::eNullObjectId;
  // An id from another database is refused before any lookup.
  if (id.database() != database()) return Acad::eWrongObjectType;
  DbImpl* db = ImplOf(id_);
  int i = LayerIndex(*db, id_.handle());
  int lt = LinetypeIndex(*db, id.handle());
  if (i < 0) return Acad::eNotInDatabase;
  // A handle that is not a linetype row, or an erased one, is refused.
  if (lt < 0 || db->ltypes.recs[lt].erased) return Acad::eWrongObjectType;
  UndoOp op(*db);
  // The layer keeps the linetype's row index, not its handle.
  db->ModifyLayer(i, [lt](LayerRec& r) { r.ltype = lt; });
  return Acad::eOk;
}
