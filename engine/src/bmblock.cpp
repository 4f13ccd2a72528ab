// The balloon block: its definition made with acdbEntMake the first time a
// drawing needs it, its insertion through the "-INSERT" command, and the
// attribute values set on the new reference.
#include "engine/bmblock.h"

#include <string>

#include "cad/acdb.h"
#include "cad/dbobjects.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "scriptbind/lua_ex.h"
#include "win/codepage.h"

using drawex::GroupList;

namespace PDVBM {

namespace {
constexpr int kAttInvisible = 1;
constexpr int kAttConstant = 2;
constexpr int kAttPreset = 8;
constexpr int kMiddle = 4;  // horizontal alignment "middle"
}  // namespace

// Fills the five tags in order. BuildAttributeDefinitions uses each tag's position in this list as
// its line, so "SPEC" at index 3 sits at y = -3.
void CBMBlock::Init() {
  blockName = L"PDVBM";
  items.clear();
  for (const wchar_t* tag : {L"BM", L"NAME", L"ENAME", L"SPEC", L"REMARK"}) items.push_back({tag, L""});
}

// Only the first item ("BM") is constant, centred, visible and shows its own tag as its value.
// Every other tag is invisible with an empty default. The records are keyed by their code page 949
// tag, so a repeated tag keeps only its last record.
void CBMBlock::BuildAttributeDefinitions() {
  definitions_.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    AttDefRecord d;
    d.tag = win::WideToCp949(items[i].tag);
    d.position = LuaPoint(0.0, -static_cast<double>(i), 0.0, 0.0);
    const bool first = i == 0;
    d.constant = first;
    d.centred = first;
    d.invisible = !first;
    d.tagAsValue = first;
    definitions_[d.tag] = d;
  }
}

// A block already in the drawing's BLOCK table is reused as it stands and is not rebuilt. The
// resbuf from the search is only released.
bool CBMBlock::Define() {
  resbuf* found = acdbTblSearch(L"BLOCK", blockName.c_str(), 0);
  if (found) {
    acutRelRb(found);
    return true;
  }
  BuildAttributeDefinitions();
  LuaDrawEx frame(nullptr);
  // The block header goes on the layer that ConvLayerName gives for kind 3. Nothing else is made
  // when that header fails.
  if (frame.BeginBlock(blockName, 3) != RTNORM) return false;

  // The block's own coordinates: the circle lies in its x-y plane whatever
  // the current UCS, so every reference shows it the same way.
  bool made = true;
  {
    GroupList circle;
    // Group 62 with value 0 makes the circle's colour BYBLOCK, so each reference shows it in its
    // own colour. The circle has radius 0.5 and its centre at the block origin.
    circle.Str(0, L"CIRCLE").Str(100, L"AcDbEntity").Str(8, L"0").Short(62, 0).Str(100, L"AcDbCircle");
    ads_point centre = {0.0, 0.0, 0.0};
    circle.Point(10, centre).Real(40, 0.5);
    made = drawex::MakeEntity(circle, L"CIRCLE") == RTNORM;
  }
  // The loop stops at the first attribute definition that fails, and `made` carries that failure
  // down to the cleanup below.
  for (auto it = definitions_.begin(); made && it != definitions_.end(); ++it) {
    AttDefRecord& d = it->second;
    const std::wstring tag = win::Cp949ToWide(d.tag);
    GroupList list;
    list.Str(0, L"ATTDEF").Str(100, L"AcDbEntity").Str(8, L"0").Str(100, L"AcDbText");
    list.Point(10, d.position.AsAdsPoint()).Real(40, d.height).Str(1, d.tagAsValue ? tag : std::wstring());
    list.Str(7, d.textStyle);
    if (d.centred) list.Short(72, kMiddle);
    list.Point(11, d.position.AsAdsPoint());
    list.Str(100, L"AcDbAttributeDefinition").Str(3, tag).Str(2, tag);
    // The flags add up as follows: "BM" gets 8 + 2 = 10 (preset, constant), and the other tags get
    // 8 + 1 = 9 (preset, invisible).
    list.Short(70, kAttPreset + (d.constant ? kAttConstant : 0) + (d.invisible ? kAttInvisible : 0));
    list.Short(280, 0);
    made = drawex::MakeEntity(list, L"ATTDEF") == RTNORM;
  }
  if (!made) {
    // Nothing of a half-made definition stays pending to catch what comes next.
    acdbEntMake(nullptr);
    return false;
  }
  return frame.EndBlock() == RTNORM;
}

// Success is read from `out`, which InsertBlock fills only when the command left a new last
// entity.
bool CBMBlock::Insert(ads_name out, LuaPoint p, double xScale, double yScale) {
  LuaDrawEx frame(nullptr);
  frame.InsertBlock(out, p, blockName, xScale, yScale);
  return !ads_name_nil(out);
}

// Each attribute's tag, converted to code page 949, names the field looked up in `texts`. A tag
// with no field keeps its value. When the reference cannot be opened, nothing is changed.
void CBMBlock::FillAttributes(const ads_name reference, lua_ex::table_handle& texts) {
  AcDbObjectId id;
  if (acdbGetObjectId(id, reference) != Acad::eOk) return;
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk || !entity) return;
  AcDbBlockReference* block = AcDbBlockReference::cast(entity);
  AcDbObjectIterator* it = block ? block->attributeIterator() : nullptr;
  if (it) {
    for (it->start(); !it->done(); it->step()) {
      AcDbEntity* part = nullptr;
      if (acdbOpenAcDbEntity(part, it->objectId(), AcDb::kForWrite) != Acad::eOk || !part) continue;
      if (AcDbAttribute* att = AcDbAttribute::cast(part)) {
        ACHAR* tag = att->tag();
        const std::string field = win::WideToCp949(tag ? tag : L"");
        acutDelString(tag);
        if (const char* value = texts.GetField(field.c_str())) att->setTextString(win::Cp949ToWide(value).c_str());
      }
      part->close();
    }
    delete it;
  }
  entity->close();
}

}  // namespace PDVBM

int LuaDrawEx::BeginBlock(const std::wstring& name, int kind) {
  GroupList list;
  list.Str(0, L"BLOCK").Str(100, L"AcDbEntity").Layer(ConvLayerName(kind)).Str(100, L"AcDbBlockBegin");
  ads_point base = {0.0, 0.0, 0.0};
  // Flag 2 marks a block that holds attribute definitions. The name is also given as the block's
  // description and its xref path.
  list.Str(2, name).Short(70, 2).Point(10, base).Str(3, name).Str(1, name);
  return drawex::MakeEntity(list, L"BLOCK");
}

int LuaDrawEx::EndBlock() {
  GroupList list;
  list.Str(0, L"ENDBLK").Str(100, L"AcDbEntity").Str(8, L"0").Str(100, L"AcDbBlockEnd");
  return drawex::MakeEntity(list, L"ENDBLK");
}

// The point first passes through the mirror rule and is flattened to z = 0. CommandRoute then
// turns it into the point answered to the command.
void LuaDrawEx::InsertBlock(ads_name out, LuaPoint p, const std::wstring& name, double sx, double sy) {
  ads_name_clear(out);
  drawex::CommandEchoOff quiet;
  LuaPoint m;
  m.bp_mirror(p);
  m.z = 0.0;
  ads_point at;
  CommandRoute(m, at);
  ads_name before = {0, 0};
  // The last entity from before the command is kept so that a command that made nothing can be
  // told apart from one that made a new entity.
  const bool hadLast = acdbEntLast(before) == RTNORM;

  GroupList list;
  list.Str(RTSTR, L"-INSERT").Str(RTSTR, name);
  drawex::CommandPoint(list, at);
  // These answers are the x scale, the y scale and a rotation of "0".
  list.Real(RTREAL, sx).Real(RTREAL, sy).Str(RTSTR, L"0");
  // The command runs only when every answer could be added to the list.
  if (list.Complete()) acedCmd(list.Head());

  ads_name last = {0, 0};
  if (acdbEntLast(last) != RTNORM) return;
  if (hadLast && ads_name_equal(before, last)) return;  // the command made nothing
  ads_name_set(last, out);
}

// The balloon is put on the layer of kind 3. It is defined when needed, inserted, then filled.
// Each step runs only when the one before it succeeded, and a failure is silent.
void LuaDrawEx::put_bm(LuaPoint p, lua_ex::table_handle texts, double sx, double sy) {
  drawex::CommandEchoOff quiet;
  drawex::LayerKept kept(*this);
  SetCurrentLayer(ConvLayerName(3));
  PDVBM::CBMBlock block;
  ads_name reference = {0, 0};
  if (block.Define() && block.Insert(reference, p, sx, sy)) block.FillAttributes(reference, texts);
}
