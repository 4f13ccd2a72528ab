// Specification texts: TEXT entities marked with the application
// PDVSPECDATA, gated by the model-display option.
#include <string>

#include "cad/acdb.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "scriptbind/lua_ex.h"

using drawex::GroupList;

namespace {

const wchar_t* const kSpecApp = L"PDVSPECDATA";
constexpr int kShowBalloon = 1;  // model-display bit 0
constexpr int kShowText = 2;     // model-display bit 1

// Names of the unit-text kinds, Korean and English.
const wchar_t* const kUnitNames[5][2] = {
    {L"", L""},
    {L"죠인트", L"Joint"},
    {L"금구", L"Bracket"},
    {L"에어 실린더", L"Air Cylinder"},
    {L"너클", L"Knuckle"},
};

// Makes a TEXT entity with its colour, height and rotation. Justification group 72 is 0 (left),
// and the alignment point equals the insertion point. Xdata under PDVSPECDATA holds the kind and
// the data text. Returns MakeEntity's result.
int MakeSpecText(const ads_point at, double rotation, const std::wstring& shown, double height, int colour,
                 int kind, const std::wstring& data) {
  GroupList list;
  list.Str(0, L"TEXT").Short(62, colour).Point(10, at).Str(1, shown).Real(40, height).Real(50, rotation);
  list.Short(72, 0).Point(11, at);
  list.XdataMarker().Str(1001, kSpecApp).Short(1070, kind).Str(1000, data);
  return drawex::MakeEntity(list, L"TEXT");
}

}  // namespace

void LuaDrawEx::put_unit_text(LuaPoint p, double rotation, const char* text, int kind, double height, int colour) {
  // Unit texts appear only when the balloon bit of the model-display option is set.
  if ((DrawOptions.modelDisp & kShowBalloon) == 0) return;
  // Out-of-range kinds become kind 0, whose names are empty, so the data text is empty.
  if (kind < 0 || kind > 4) kind = 0;
  RegisterAppId(kSpecApp);
  // English only when the option is exactly 1; any other value selects Korean.
  const int language = DrawOptions.english == 1 ? 1 : 0;
  MakeSpecText(p.AsAdsPoint(), rotation, drawex::ScriptText(text), height, colour, kind,
               kUnitNames[kind][language]);
}

void LuaDrawEx::put_text(LuaPoint p, double rotation, const char* dataText, const char* shownText, int kind,
                         double height, int colour) {
  const int show = DrawOptions.modelDisp;
  if (show == 0) return;
  LuaPoint q = p;
  // Only the text uses the mirrored point q; the balloon below is placed at the unmirrored p.
  if (DrawOptions.mirror != 0) q.bp_mirror(p);

  // The balloon also needs a live Lua state, because its fields come from the PdvVal table.
  if ((show & kShowBalloon) && L) {
    lua_ex::table_handle texts(L);
    {
      lua_ex::table_handle values = lua_ex::GetGlobalTable(L, "PdvVal");
      // Copies PdvVal.model, emodel and code into the balloon fields NAME, ENAME and SPEC,
      // skipping any that are absent.
      const char* const fields[3][2] = {{"NAME", "model"}, {"ENAME", "emodel"}, {"SPEC", "code"}};
      for (const auto& f : fields) {
        const char* value = values.GetField(f[1]);
        if (value) {
          const std::string copy(value);  // valid only until the state is touched again
          texts.SetField(f[0], copy.c_str());
        }
      }
    }
    put_bm(p, texts, 1.0, 1.0);
  }

  if (show & kShowText) {
    RegisterAppId(kSpecApp);
    // The 0.6 shift keeps the text clear of the balloon. Lowering by half the height puts the
    // point at the middle of the left-justified text's height.
    if (show & kShowBalloon) q.x += 0.6;
    q.y -= height / 2.0;
    MakeSpecText(q.AsAdsPoint(), rotation, drawex::ScriptText(shownText), height, colour,
                 static_cast<short>(kind), drawex::ScriptText(dataText));
  }
}
