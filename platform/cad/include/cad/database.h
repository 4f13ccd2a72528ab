// The drawing database: one per open drawing (document). Holds the entities,
// the symbol tables, the groups, the drawing's system variables and its undo
// journal, and saves itself as a DXF file.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "cad/ads.h"

namespace cad {
class DbImpl;
}

class AcDbDictionary;
class AcDbLayerTable;
class AcDbLinetypeTable;
namespace Acad {
enum ErrorStatus : int;
}
namespace AcDb {
enum OpenMode : int;
}

class AcDbDatabase {
 public:
  // A new drawing with the host's default contents: layer "0", linetypes
  // ByBlock/ByLayer/Continuous, text style "Standard", dimension style
  // "Standard", application "ACAD", model and paper space.
  AcDbDatabase();
  ~AcDbDatabase();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  // The group dictionary ("ACAD_GROUP"); close it after use.
  Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode);
  // The layer and linetype tables (cad/symtables.h); close them after use.
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode);
  // Loads linetype ltName ("*": every linetype) from a linetype file given by
  // a Windows path; a bare file name is looked up on the support path
  // (acedFindFile). A linetype that is loaded already is left as it is.
  Acad::ErrorStatus loadLineTypeFile(const ACHAR* ltName, const ACHAR* fileName);

  // Number of live (not erased) entities in model space, sub-entities not
  // counted.
  int entityCount() const;

  cad::DbImpl& impl() { return *impl_; }
  const cad::DbImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<cad::DbImpl> impl_;
};

class AcDbHostApplicationServices {
 public:
  AcDbDatabase* workingDatabase() const;
};
AcDbHostApplicationServices* acdbHostApplicationServices();

namespace cad {
// The database every host service works on. When none was set, a default
// database is made on first use (and kept until another one is set).
AcDbDatabase* WorkingDatabase();
// Makes db the working database (the document manager calls this when a
// document becomes current). nullptr goes back to the default database.
void SetWorkingDatabase(AcDbDatabase* db);

// Writes the drawing as DXF (R2000 text, code page 949) to a host path,
// whole or not at all, under the save-target policy of win::SaveFileWhole
// (win/whole_file.h): a temporary file in the target's folder, renamed over
// the target. On failure answers false and sets *error.
bool SaveDxf(const AcDbDatabase& db, const std::string& hostPath, std::string* error);
// The DXF text itself (what SaveDxf writes).
std::string DxfText(const AcDbDatabase& db);

// Sets a system variable, also a read-only one (CMDACTIVE, SCREENSIZE,
// VIEWCTR, VIEWSIZE, ...), as the editor does. The value's type must be the
// variable's type (an RTSHORT value may set a real variable). Answers RTNORM,
// or RTERROR for an unknown name or a wrong type.
int SetSysVarInternal(std::wstring_view name, const resbuf& value);

// Sets the current UCS of the working database: origin and the x and y axis
// directions in world coordinates. The axes must be perpendicular and not
// zero; they are normalised. Answers RTNORM or RTERROR.
int SetUcs(const ads_point origin, const ads_point xDir, const ads_point yDir);

// The linetype file that layer commands load an unloaded linetype from
// (Windows path). Empty (the default): no such file, an unloaded linetype is
// refused.
void SetLinetypeFile(const std::wstring& windowsPath);
std::wstring LinetypeFile();

// Number of selection sets that are not freed yet (tests catch leaks).
int LiveSelectionSetCount();
// Number of database objects that are open (opened and not closed yet).
int OpenObjectCount();
}  // namespace cad
