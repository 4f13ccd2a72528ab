// Object-level access to the drawing database: object ids, opening and
// closing entities, block references with their attributes, groups and the
// group dictionary.
#pragma once
#include <cstdint>
#include <vector>

#include "cad/ads.h"
#include "cad/database.h"

namespace Acad {
enum ErrorStatus : int {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eKeyNotFound = 4,
  eDuplicateKey = 5,
  eNullObjectId = 6,
  eWasErased = 7,
  eNotOpenForWrite = 8,
  eWasOpenedForWrite = 9,
  eWasOpenedForRead = 10,
  eAlreadyInDb = 11,
  eNotInDatabase = 12,
  eInvalidOpenState = 13,
  eWrongObjectType = 14,
  eUnknownHandle = 15,
};
}  // namespace Acad

namespace AcDb {
enum OpenMode : int { kForRead = 0, kForWrite = 1, kForNotify = 2 };
}

class AcDbObjectId {
 public:
  AcDbObjectId() = default;
  AcDbObjectId(AcDbDatabase* db, std::uint64_t handle) : db_(db), handle_(handle) {}
  bool isNull() const { return db_ == nullptr || handle_ == 0; }
  void setNull() { db_ = nullptr, handle_ = 0; }
  AcDbDatabase* database() const { return db_; }
  std::uint64_t handle() const { return handle_; }
  bool operator==(const AcDbObjectId& o) const { return db_ == o.db_ && handle_ == o.handle_; }
  bool operator!=(const AcDbObjectId& o) const { return !(*this == o); }
  static const AcDbObjectId kNull;

 private:
  AcDbDatabase* db_ = nullptr;
  std::uint64_t handle_ = 0;
};

// Kinds of objects, for isKindOf / cast.
enum class AcDbKind { Object, Entity, BlockReference, Attribute, AttributeDefinition, SequenceEnd, Group, Dictionary };

// A database object opened by acdbOpenObject / acdbOpenAcDbEntity, or a new
// object not yet in a database. An object in a database is released with
// close(); a new object that was never added is deleted by its creator.
class AcDbObject {
 public:
  virtual ~AcDbObject();
  AcDbObjectId objectId() const { return id_; }
  AcDbDatabase* database() const { return id_.database(); }
  bool isWriteEnabled() const { return mode_ == AcDb::kForWrite; }
  bool isReadEnabled() const { return open_; }
  bool isErased() const;
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus erase(bool erasing = true);
  // Ends the access; the object pointer is invalid afterwards (objects in a
  // database only).
  Acad::ErrorStatus close();
  virtual bool isKindOf(AcDbKind kind) const { return kind == AcDbKind::Object; }

  // Internal: binds this object to a database record.
  void bindOpen(const AcDbObjectId& id, AcDb::OpenMode mode);

 protected:
  AcDbObject() = default;
  Acad::ErrorStatus checkWrite() const;
  AcDbObjectId id_;
  AcDb::OpenMode mode_ = AcDb::kForRead;
  bool open_ = false;
};

class AcDbEntity : public AcDbObject {
 public:
  bool isKindOf(AcDbKind kind) const override { return kind == AcDbKind::Entity || AcDbObject::isKindOf(kind); }
  // Layer name, allocated; the caller frees it (free / acutDelString).
  ACHAR* layer() const;
  Acad::ErrorStatus setLayer(const ACHAR* name);
  static AcDbEntity* cast(AcDbObject* o) { return o && o->isKindOf(AcDbKind::Entity) ? static_cast<AcDbEntity*>(o) : nullptr; }
};

// Walks the ids of an entity's sub-entities (the attributes of a block
// reference). Deleted by the caller.
class AcDbObjectIterator {
 public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids);
  void start(bool atEnd = false) { pos_ = atEnd ? ids_.size() : 0; }
  bool done() const { return pos_ >= ids_.size(); }
  void step(bool backwards = false, bool skipDeleted = true);
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : ids_[pos_]; }
  // Opens the current object (read), or answers nullptr.
  AcDbEntity* entity();

 private:
  std::vector<AcDbObjectId> ids_;
  std::size_t pos_ = 0;
};

class AcDbBlockReference : public AcDbEntity {
 public:
  bool isKindOf(AcDbKind kind) const override {
    return kind == AcDbKind::BlockReference || AcDbEntity::isKindOf(kind);
  }
  static AcDbBlockReference* cast(AcDbObject* o) {
    return o && o->isKindOf(AcDbKind::BlockReference) ? static_cast<AcDbBlockReference*>(o) : nullptr;
  }
  // The attributes in their order; the caller deletes the iterator.
  AcDbObjectIterator* attributeIterator() const;
  // Block name, allocated; the caller frees it.
  ACHAR* blockName() const;
};

// An attribute's definition inside a block.
class AcDbAttributeDefinition : public AcDbEntity {
 public:
  bool isKindOf(AcDbKind kind) const override {
    return kind == AcDbKind::AttributeDefinition || AcDbEntity::isKindOf(kind);
  }
};

// The end marker of a block reference's attributes.
class AcDbSequenceEnd : public AcDbEntity {
 public:
  bool isKindOf(AcDbKind kind) const override { return kind == AcDbKind::SequenceEnd || AcDbEntity::isKindOf(kind); }
};

class AcDbAttribute : public AcDbEntity {
 public:
  bool isKindOf(AcDbKind kind) const override { return kind == AcDbKind::Attribute || AcDbEntity::isKindOf(kind); }
  static AcDbAttribute* cast(AcDbObject* o) {
    return o && o->isKindOf(AcDbKind::Attribute) ? static_cast<AcDbAttribute*>(o) : nullptr;
  }
  // Allocated copies; the caller frees them (free / acutDelString).
  ACHAR* tag() const;
  ACHAR* textString() const;
  Acad::ErrorStatus setTextString(const ACHAR* text);
  bool isInvisible() const;
  bool isConstant() const;
};

// A group of entities. Made with new, added to the group dictionary with
// setAt (the dictionary then owns it), closed with close().
class AcDbGroup : public AcDbObject {
 public:
  AcDbGroup();
  explicit AcDbGroup(const ACHAR* description, bool selectable = true);
  ~AcDbGroup() override;
  bool isKindOf(AcDbKind kind) const override { return kind == AcDbKind::Group || AcDbObject::isKindOf(kind); }
  static AcDbGroup* cast(AcDbObject* o) { return o && o->isKindOf(AcDbKind::Group) ? static_cast<AcDbGroup*>(o) : nullptr; }

  Acad::ErrorStatus setDescription(const ACHAR* text);
  // Allocated; the caller frees it.
  ACHAR* description() const;
  Acad::ErrorStatus append(AcDbObjectId id);
  Acad::ErrorStatus remove(AcDbObjectId id);
  std::uint32_t numEntities() const;
  std::vector<AcDbObjectId> entityIds() const;
  bool isAnonymous() const;
  // Group name (allocated; the caller frees it), "*A1" for anonymous groups.
  ACHAR* name() const;

  // Internal: the pending contents of a group not yet in a database.
  struct Pending;
  Pending* pending() const { return pending_; }

 private:
  Pending* pending_ = nullptr;
};

class AcDbDictionary : public AcDbObject {
 public:
  bool isKindOf(AcDbKind kind) const override { return kind == AcDbKind::Dictionary || AcDbObject::isKindOf(kind); }
  // Adds obj (a new AcDbGroup) under key; "*" gives the group the next
  // anonymous name. newId receives its id.
  Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* obj, AcDbObjectId& newId);
  Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
  bool has(const ACHAR* key) const;
  std::uint32_t numEntries() const;
  Acad::ErrorStatus remove(const ACHAR* key);
};

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name ent);
Acad::ErrorStatus acdbGetAdsName(ads_name ent, AcDbObjectId id);
Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
