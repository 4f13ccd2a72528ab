// Layer kinds, layer creation, the current layer and application names.
#include "engine/layers.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/database.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "win/usertext.h"

using drawex::GroupList;
using drawex::PrintWithText;

namespace {

// Hands a list of text answers to a host command.
int RunCommand(const std::vector<std::wstring>& answers) {
  // Each answer becomes one RTSTR node. acedCmd is called only when every node could be stored.
  GroupList list;
  for (const std::wstring& a : answers) list.Str(RTSTR, a);
  if (!list.Complete()) return RTERROR;
  return acedCmd(list.Head());
}

// A name as a message shows it: in quotes, control characters as \xNN so
// that none reaches the command line.
std::wstring ShownName(const std::wstring& name) {
  // For example, a name with a tab between a and b is shown as "a\x09b" in quotes. The 8-slot
  // buffer holds the five characters plus the terminator.
  std::wstring out = L"\"";
  for (wchar_t c : name) {
    if (c < 0x20 || c == 0x7f) {
      wchar_t code[8];
      std::swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out + L"\"";
}

bool TableHas(const wchar_t* table, const std::wstring& name) {
  // The host allocates the found entry, so it is released before the answer is returned.
  resbuf* found = acdbTblSearch(table, name.c_str(), 0);
  if (!found) return false;
  acutRelRb(found);
  return true;
}

// The linetype as it may be answered for the layer `layer`: loaded from the
// host's linetype file when the drawing lacks it, else left out (empty) with
// a message; the layer is then made without it.
std::wstring UsableLinetype(const std::wstring& linetype, const std::wstring& layer) {
  // An empty linetype is returned without a message, and MakeLayer then gives no Ltype answer.
  if (linetype.empty()) return linetype;
  if (IsValidSymbolName(linetype)) {
    if (TableHas(L"LTYPE", linetype)) return linetype;
    wchar_t file[MAX_PATH] = {};
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // A load is tried only when there is a working database and ACAD.LIN is found. The table is
    // checked again afterwards, because the file may not define the type.
    if (db && acedFindFile(L"ACAD.LIN", file) == RTNORM) {
      db->loadLineTypeFile(linetype.c_str(), file);
      if (TableHas(L"LTYPE", linetype)) return linetype;
    }
  }
  PrintWithText(L"\n%s", win::Text(win::UserText::kLinetypeNotUsed, {ShownName(linetype), ShownName(layer)}));
  return std::wstring();
}

}  // namespace

bool IsValidSymbolName(const std::wstring& name) { return acdbSNValid(name.c_str(), 0) == RTNORM; }

// Each of the four rows whose name the host refuses gets its default name, or "0" when the default
// is refused too. All replacements go into one message, joined by commas as old → new pairs.
void KeepDrawableLayerNames(LayerTable& rows) {
  LayerTable defaults;
  InitLayerTable(defaults);
  std::wstring replaced;
  for (int row = 0; row < 4; ++row) {
    const std::wstring name = rows[row].name;
    if (IsValidSymbolName(name)) continue;
    const wchar_t* use = IsValidSymbolName(defaults[row].name) ? defaults[row].name : L"0";
    std::wcsncpy(rows[row].name, use, 255);
    rows[row].name[255] = L'\0';
    if (!replaced.empty()) replaced += L", ";
    replaced += ShownName(name) + L" \u2192 " + use;
  }
  if (!replaced.empty()) PrintWithText(L"\n%s", win::Text(win::UserText::kLayerNamesReplaced, {replaced}));
}

std::vector<std::wstring> MakeLayerAnswers(const std::wstring& name, int colour, const std::wstring& linetype,
                                           const std::wstring& keptLayer) {
  // For example, name HID, colour 3, linetype HIDDEN and kept layer 0 give LAYER Make HID Color 3
  // HID Ltype HIDDEN HID Set 0 and an empty answer. Make leaves the new layer current, so Set
  // restores the kept layer, and the empty answer ends the command. A colour outside 1 to 255,
  // including 0, gives no Color answer.
  std::vector<std::wstring> answers = {L"LAYER", L"Make", name};
  if (colour >= 1 && colour <= 255) {
    answers.insert(answers.end(), {L"Color", std::to_wstring(colour), name});
  }
  if (!linetype.empty()) answers.insert(answers.end(), {L"Ltype", linetype, name});
  answers.insert(answers.end(), {L"Set", keptLayer.empty() ? std::wstring(L"0") : keptLayer, L""});
  return answers;
}

// -1 is the base layer "0". An unknown kind prints a message and gives an empty name.
const wchar_t* ConvLayerName(int kind) {
  switch (kind) {
    case -1:
      return L"0";
    case 0:
      return LayerNameCenter;
    case 1:
      return LayerNameThin;
    case 2:
      return LayerNameHidden;
    case 3:
      return LayerNameBom;
    default:
      acutPrintf(L"\nDrawEx::ConvLayerName: Type Error [%d]", kind);
      return L"";
  }
}

// The bom layer is always made, and the center layer only when centerLine is set. Bit 1 adds the
// hidden layer and bit 2 the thin one, so flags 3 makes both. The results of MakeLayer are
// ignored.
void LuaDrawEx::set_layer(int flags) {
  auto make = [this](int row) {
    const auto& entry = DrawLayers[row];
    MakeLayer(std::wstring(entry.name), entry.colour, std::wstring(entry.linetype));
  };
  make(3);
  if (DrawOptions.centerLine != 0) make(0);
  if (flags & 1) make(2);
  if (flags & 2) make(1);
}

// Answers 1 when the layer exists or was made, else 0. A layer that already exists is left as it
// is, so its colour and linetype are not changed.
int LuaDrawEx::MakeLayer(const std::wstring& name, int colour, const std::wstring& linetype) {
  if (name.empty()) {
    PrintWithText(L"\nDrawEx::MakeLayer: %s", win::Text(win::UserText::kLayerNameEmpty));
    return 0;
  }
  if (!IsValidSymbolName(name)) {
    PrintWithText(L"\nDrawEx::MakeLayer: %s", win::Text(win::UserText::kLayerNameRefused, {name}));
    return 0;
  }
  if (TableHas(L"LAYER", name)) return 1;

  std::wstring kept = drawex::CurrentLayerName();
  if (kept.size() > 255) kept.resize(255);

  // Only a negative colour or one above 255 gets this message; 0 is silently left out.
  if (colour < 0 || colour > 255)
    PrintWithText(L"\nDrawEx::MakeLayer: %s", win::Text(win::UserText::kLayerColourNotUsed, {std::to_wstring(colour)}));
  int rc = RTERROR;
  {
    drawex::CommandEchoOff quiet;
    rc = RunCommand(MakeLayerAnswers(name, colour, UsableLinetype(linetype, name), kept));
  }
  if (rc != RTNORM) {
    PrintWithText(L"\nDrawEx::MakeLayer: %s", win::Text(win::UserText::kLayerNotMade, {name}));
    return 0;
  }
  return 1;
}

int LuaDrawEx::SetCurrentLayer(const std::wstring& name) {
  if (!IsValidSymbolName(name)) {
    PrintWithText(L"\nDrawEx::SetCurrentLayer: %s", win::Text(win::UserText::kLayerNameRefused, {name}));
    return RTERROR;
  }
  // Answers the code from acedCmd.
  return RunCommand({L"-LAYER", L"Set", name, L""});
}

// Answers 1 only for a newly registered name. Both an existing name and a failed registration
// answer 0.
int LuaDrawEx::RegisterAppId(const std::wstring& name) {
  if (TableHas(L"APPID", name)) return 0;
  if (acdbRegApp(name.c_str()) == RTNORM) return 1;
  PrintWithText(L"\nAPPID Setting Error [%s]", name);
  return 0;
}
