// The bill-of-materials balloon block "PDVBM": a circle of radius 0.5 about
// the base point, the constant visible attribute "BM" in its middle and four
// preset invisible attributes below it (NAME, ENAME, SPEC, REMARK) that carry
// the part's texts. One CBMBlock serves one balloon.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "cad/ads.h"
#include "engine/luapoint.h"

namespace lua_ex {
class table_handle;
}

namespace PDVBM {

// One attribute definition of the block.
struct AttDefRecord {
  std::string tag;  // code page 949
  LuaPoint position;
  double height = 0.5;
  bool constant = false;
  bool centred = false;
  bool invisible = true;
  bool tagAsValue = false;  // the value is the tag itself (else empty)
  std::wstring textStyle = L"STANDARD";
};

class CBMBlock {
 public:
  struct bmItem {
    std::wstring tag;
    std::wstring unused;
  };

  CBMBlock() { Init(); }
  virtual ~CBMBlock() = default;
  CBMBlock(const CBMBlock&) = delete;
  CBMBlock& operator=(const CBMBlock&) = delete;

  // Sets the block name and the five items: BM, NAME, ENAME, SPEC, REMARK.
  virtual void Init();

  // Makes the block definition when the drawing has none; an existing block
  // of that name is used as it is. False when the drawing refused a piece of
  // the definition: then nothing of it is left, in the block table or in
  // model space.
  bool Define();
  // Inserts the block at p (mirror rule applied) with the "-INSERT"
  // command in the current UCS and layer. `out` names the new reference;
  // false (and `out` cleared) when the command made no new entity.
  bool Insert(ads_name out, LuaPoint p, double xScale, double yScale);
  // Sets each attribute of the reference from the field of `texts` named
  // like its tag; a missing field leaves the value as it is.
  void FillAttributes(const ads_name reference, lua_ex::table_handle& texts);

  // The definitions by tag, in ascending byte order of the tags.
  const std::map<std::string, AttDefRecord>& Definitions() const { return definitions_; }
  void BuildAttributeDefinitions();

  std::wstring blockName;

 protected:
  std::vector<bmItem> items;  // the tags in their declared order

 private:
  std::map<std::string, AttDefRecord> definitions_;
};

}  // namespace PDVBM
