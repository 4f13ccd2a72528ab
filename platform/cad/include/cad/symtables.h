// The layer and linetype tables as database objects: a table is opened from
// its database, a layer record from its table; each is closed exactly once.
// Opening follows the rules of acdbOpenObject (one writer or any number of
// readers).
#pragma once
#include <cstdint>

#include "cad/dbobjects.h"

// A colour by index (0 ByBlock, 1 to 255, 256 ByLayer).
class AcCmColor {
 public:
  Acad::ErrorStatus setColorIndex(std::uint16_t index) {
    if (index > 256) return Acad::eInvalidInput;
    index_ = index;
    return Acad::eOk;
  }
  std::uint16_t colorIndex() const { return index_; }

 private:
  std::uint16_t index_ = 256;
};

class AcDbLayerTableRecord : public AcDbObject {
 public:
  // The name, allocated; the caller frees it.
  Acad::ErrorStatus getName(ACHAR*& name) const;
  AcCmColor color() const;
  // Sets the colour index (1 to 255); a layer that is off stays off.
  Acad::ErrorStatus setColor(const AcCmColor& color);
  AcDbObjectId linetypeObjectId() const;
  // A linetype record of the same database.
  Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
};

class AcDbLayerTable : public AcDbObject {
 public:
  // Names compare without regard to case; erased layers are not found.
  bool has(const ACHAR* name) const;
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                          bool openErased = false) const;
};

class AcDbLinetypeTable : public AcDbObject {
 public:
  bool has(const ACHAR* name) const;
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
};
