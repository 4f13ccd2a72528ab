// The drawer of one part command: specification, size table, script,
// the script's value table PdvVal, the specification dialog and the
// options request on the placement loop's behalf, and the remembered
// choice per command name.
#include "engine/drawer.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include <lua.hpp>

#include "cad/aced.h"
#include "cad/docman.h"
#include "engine/drawdata.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "engine/script.h"
#include "engine/luaarrays.h"
#include "engine/viewstate.h"
#include "scriptbind/budget.h"
#include "scriptbind/lua_ex.h"
#include "settings/folders.h"
#include "win/usertext.h"
#include "win/codepage.h"
#include "win/module.h"
#include "win/path.h"
#include "win/sinks.h"

std::map<std::string, SpecSelection> SpecSelectionMap;

namespace {

SpecDialogRunner TheSpecDialogRunner = nullptr;
PartTitleLookup ThePartTitleLookup = nullptr;

// Texts reach PdvVal as code page 949 of at most 255 bytes, cut between
// characters.
std::string ConvertPdvText(const std::wstring& text) {
  std::wstring t = text;
  for (;;) {
    bool ok = true;
    std::string bytes = win::WideToCp949(t, &ok);
    if (bytes.size() <= 255) return bytes;
    t.pop_back();
  }
}

// Every redraw writes the same model, English model and code texts: the
// last three conversions are kept.
std::string PdvText(const std::wstring& text) {
  struct Slot {
    std::wstring wide;
    std::string bytes;
    bool used = false;
  };
  static Slot slots[3];
  static int next = 0;
  for (const Slot& s : slots)
    if (s.used && s.wide == text) return s.bytes;
  Slot& s = slots[next];
  next = (next + 1) % 3;
  s.wide = text;
  s.bytes = ConvertPdvText(text);
  s.used = true;
  return s.bytes;
}

double WideNumber(const std::wstring& text) {
  // A text that is not a number reads as 0; so does a typed "nan" or
  // "inf", which no part script can draw with.
  const double v = std::wcstod(text.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

// The PdvVal fields every script call gets.
struct PdvValues {
  int bolt = 0;
  double shaft = 0.0;
  double insideL = 0.0;
  double insideR = 0.0;
  int optBmfg = 0;
  std::wstring model;
  std::wstring emodel;  // the English title, for the balloon's ENAME
  std::wstring code;
};

void WritePdvVal(lua_State* L, const PdvValues& v) {
  if (!L) return;
  lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "PdvVal");
  const std::string model = PdvText(v.model), emodel = PdvText(v.emodel), code = PdvText(v.code);
  t.SetFields({{"bolt", v.bolt},
               {"shaft", v.shaft},
               {"insideL", v.insideL},
               {"insideR", v.insideR},
               {"opt_bmfg", v.optBmfg},
               {"opt_ang", FixedDrawAngle()},
               {"model", model.c_str()},
               {"emodel", emodel.c_str()},
               {"code", code.c_str()}});
}

void CopyName(wchar_t* to, const std::wstring& from) {
  std::size_t n = from.size() < 79 ? from.size() : 79;
  from.copy(to, n);
  to[n] = L'\0';
}

// Restores DrawOptions.modelDisp on every way out of a draw.
struct ModelDispGuard {
  int saved = DrawOptions.modelDisp;
  ~ModelDispGuard() { DrawOptions.modelDisp = saved; }
};

}  // namespace

void SetSpecDialogRunner(SpecDialogRunner runner) { TheSpecDialogRunner = runner; }
SpecDialogRunner GetSpecDialogRunner() { return TheSpecDialogRunner; }
void SetPartTitleLookup(PartTitleLookup lookup) { ThePartTitleLookup = lookup; }

CPdvDrawEx::CPdvDrawEx(const wchar_t* relativeSpecPath, const char* commandName) {
  name = commandName ? commandName : "";
  subdataIndex = -1;
  currentCode.clear();
  currentItem.Reset();
  specPath = std::wstring(InstallFolder) + (relativeSpecPath ? relativeSpecPath : L"");
  specRead = ReadSpec(*this, drawTypeCount);
}

CPdvDrawEx::~CPdvDrawEx() {
  if (loaded == 1) {
    auto it = SpecSelectionMap.find(name);
    if (it != SpecSelectionMap.end()) {
      selection.view = viewIndex;
      selection.daxRow = currentItem.daxidx;
      it->second = selection;
    }
  }
}

void CPdvDrawEx::Prepare() {
  drawdata::CheckFilesAgain();
  // Without its specification the command has nothing to load: the message
  // naming the file was the last word.
  if (!specRead) {
    loaded = 0;
    return;
  }
  auto it = SpecSelectionMap.find(name);
  if (it == SpecSelectionMap.end()) {
    InitSpecSelection();
    it = SpecSelectionMap.find(name);
  }
  if (it != SpecSelectionMap.end()) selection = it->second;
  currentItem.daxidx = selection.daxRow;
  if (selection.code.empty()) selection.code = defaultCode;
  currentCode = selection.code;

  loaded = 1;
  const std::string table = daxName + ".Dax";
  if (!Load(table.c_str())) loaded = 0;
  if (!loaded) {
    const std::wstring what = cad::Format(L"%S [%d]", daxName.c_str(), currentItem.daxidx);
    acutPrintf(L"\nDaxFile Read Error: %s", what.c_str());
    return;
  }

  ads_point ucs, z;
  PublishFrame(ucs, DrawFrameEcsOrigin, z);
  SetTitle();

  // The script path must fit the 260-byte buffer the path is made in. A
  // script name that was refused has been said: the command ends.
  const std::string path = ProductFilePathA(scriptFile);
  if (path.empty()) {
    loaded = 0;
    return;
  }
  if (path.size() > 259) {
    acutPrintf(L"\n%s", win::Text(win::UserText::kScriptPathTooLong, {win::Cp949ToWide(path)}).c_str());
    return;
  }
  // A part script that cannot be read, does not compile or fails says so
  // first; its functions are then missing and their calls say that too.
  // One that its budget stopped draws nothing: the command ends.
  if (!L) return;
  const ScriptRun ran = RunScriptFile(L, path);
  if (ran == ScriptRun::Missing) {
    acutPrintf(L"\nscript load error: %s",
               win::Text(win::UserText::kScriptUnreadable, {win::Cp949ToWide(path)}).c_str());
  } else if (ran == ScriptRun::Stopped) {
    loaded = 0;
  }
}

int CPdvDrawEx::Place() {
  if (!loaded) return 0;
  RunPlacementLoop();
  return 1;
}

void CPdvDrawEx::SetTitle() {
  viewIndex = selection.view;
  wchar_t wide[50] = {};
  AnsiToWide(name.c_str(), wide, 50);
  std::wstring korean, english;
  if (ThePartTitleLookup && ThePartTitleLookup(wide, korean, english)) {
    title = DrawOptions.english ? english : korean;
    englishTitle = english;
  } else {
    acutPrintf(L"\nDtTable Error [%s]", wide);
  }
  // The group description and the tooltip lead with the product's title.
  CopyName(TitleKorean(), AppTitles[0]);
  CopyName(TitleEnglish(), AppTitles[1]);
  AppTitles[0].copy(DragState.titleKorean, AppTitles[0].size() < 49 ? AppTitles[0].size() : 49);
  DragState.titleKorean[AppTitles[0].size() < 49 ? AppTitles[0].size() : 49] = L'\0';
  AppTitles[1].copy(DragState.titleEnglish, AppTitles[1].size() < 49 ? AppTitles[1].size() : 49);
  DragState.titleEnglish[AppTitles[1].size() < 49 ? AppTitles[1].size() : 49] = L'\0';
}

int CPdvDrawEx::EditSpec() {
  selection.view = viewIndex;
  if (dialogLayout.empty()) {
    acutPrintf(L"\ndialog layout file error");
    return 2;
  }
  if (!TheSpecDialogRunner) {
    // Nothing to show: the loop sees Cancel.
    acutPrintf(L"\n%s", win::Text(win::UserText::kSpecDialogMissing).c_str());
    return 2;
  }
  const HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&SetSpecDialogRunner));
  if (acDocManager) acDocManager->pushResourceHandle(module);
  int result = 2;
  try {
    result = TheSpecDialogRunner(*this);
  } catch (...) {
    if (acDocManager) acDocManager->popResourceHandle();
    throw;
  }
  if (acDocManager) acDocManager->popResourceHandle();
  if (result == 1) viewIndex = selection.view;
  if (result != 1 && result != 3) result = 2;
  return result;
}

void CPdvDrawEx::Draw() {
  if (loaded) RunDrawScript();
}

int CPdvDrawEx::EditOptions(int) {
  OptionSet set;
  MakeLoadedOptionSet(set);
  if (RequestOptionsDialog() == 1) {
    ReadOptions(set.options);
    set.options.CopyTo(DrawOptions);
  }
  return 1;
}

void CPdvDrawEx::ApplyVariant() {}

std::wstring CPdvDrawEx::CallTextFunction(const std::string& function, int view) {
  LuaDrawEx draw(L);
  const char* text = lua_ex::call<const char*>(L, function.c_str(), view, draw);
  if (!text) return std::wstring();
  return win::Cp949ToWide(text);
}

std::wstring CPdvDrawEx::QueryDialogText(const std::string& function, SpecDialogState* dialog) {
  if (function.empty() || !L || !dialog) return std::wstring();
  PdvValues v;
  v.bolt = dialog->bolt;
  v.shaft = dialog->shaft;
  v.insideL = WideNumber(dialog->insideL);
  v.insideR = WideNumber(dialog->insideR);
  v.optBmfg = DrawOptions.modelDisp;
  v.model = title;
  v.emodel = englishTitle;
  v.code = currentItem.title;
  WritePdvVal(L, v);
  return CallTextFunction(function, dialog->viewIndex);
}

std::wstring CPdvDrawEx::QueryModelText(SpecDialogState* dialog) { return QueryDialogText(modelFunc, dialog); }

std::wstring CPdvDrawEx::QuerySlideName(SpecDialogState* dialog) { return QueryDialogText(slideFunc, dialog); }

std::wstring CPdvDrawEx::QueryRowSlideName(DataViewState* view) {
  if (slideFunc.empty() || !L || !view || !view->owner) return std::wstring();
  // No line selected, or a row without the values the slide is chosen by:
  // no slide.
  const int line = view->GetSelectedRow();
  if (line < 0) return std::wstring();
  const CDiaItem& item = view->owner->dia[line];
  const auto& values = file.rowData[item.daxidx].values;
  if (values.size() < 4) return std::wstring();
  PdvValues v;
  v.bolt = 1;
  v.shaft = values[0];
  v.insideL = values[3];
  v.insideR = values[3];
  v.optBmfg = DrawOptions.modelDisp;
  v.model = title;
  v.emodel = englishTitle;
  v.code = currentItem.title;
  WritePdvVal(L, v);
  return CallTextFunction(slideFunc, 0);
}

int CPdvDrawEx::CheckSpecValues(SpecDialogState*, int) { return 1; }

void CPdvDrawEx::UpdateSpecControls(SpecDialogState*, int) {}

const CPdvDax::_DAX_FILE::_dax_row& CPdvDrawEx::SelectedRow(SpecDialogState* dialog) const {
  const CDiaItem& item = dialog->dia[dialog->listIndex];
  return file.rowData[item.index];
}

void CPdvDrawEx::RunDrawScript() {
  SetPartName(title.substr(0, 59).c_str());
  ModelDispGuard modelDisp;
  if (viewIndex != 0) DrawOptions.modelDisp = 0;
  if (!L) return;

  LuaDrawEx draw(L);
  LuaDax dax;
  // A row outside the table throws the index error; the placement loop
  // reports it and ends the command.
  const auto& row = file.rowData[currentItem.daxidx];
  dax.Data().assign(row.values.begin(), row.values.end());

  PdvValues v;
  v.bolt = selection.bolt;
  v.shaft = selection.shaft;
  v.insideL = selection.insideL;
  v.insideR = selection.insideR;
  v.optBmfg = DrawOptions.modelDisp;
  v.model = title;
  v.emodel = englishTitle;
  v.code = selection.code;
  WritePdvVal(L, v);

  if (scriptFunc.empty()) {
    const wchar_t* message = L"\nDia에 Func를 지정하지 않았습니다.";
    acutPrintf(L"%s", message);
    MessageBeep(0xFFFFFFFFu);
    const std::string text = win::WideToCp949(message + 1);
    draw.put_unit_text(LuaPoint(0.0, 0.0, 0.0, 0.0), 0.0, text.c_str(), 0, 0.0, 256);
    return;
  }
  // One run with its budgets: a draw that fails or is stopped leaves
  // nothing to place (the placement loop erases what it made).
  lua_ex::script_run run(L);
  DrawEntityBudget entities;
  draw.set_layer(3);
  lua_ex::call<void>(L, scriptFunc.c_str(), viewIndex, draw, dax);
  if (run.Stopped()) throw ScriptDrawFailed(run.Reason());
  if (run.Failed()) throw ScriptDrawFailed(win::WideToCp949(win::Text(win::UserText::kScriptFailed)));
}
