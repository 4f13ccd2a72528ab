/*
 * Holds the global drawing options, the four-row layer table, the names of the four layer kinds
 * and the cached handle of the command window. At startup an initializer fills the table and names
 * from the layer defaults. ResetDrawSettings and RefreshDrawSettings both build a loaded option
 * set and copy its layers into the globals, but only refresh also copies its options and rechecks
 * layer names. The command window is found by enumerating top-level windows and is cached once
 * found.
 */
#include "engine/drawsettings.h"

#include <cwchar>

#include "engine/layers.h"
#include "win/window.h"

OptionRecord DrawOptions;
LayerTable DrawLayers;
// Each name holds at most 255 characters plus the terminator, as CopyName keeps them.
wchar_t LayerNameCenter[256];
wchar_t LayerNameThin[256];
wchar_t LayerNameHidden[256];
wchar_t LayerNameBom[256];

HWND CommandWindow = nullptr;

namespace {

// Truncates to N-1 characters and always terminates; with N of 256, a 300-character name keeps its
// first 255.
template <std::size_t N>
void CopyName(wchar_t (&to)[N], const wchar_t* from) {
  std::wcsncpy(to, from, N - 1);
  to[N - 1] = L'\0';
}

// The layer table and the names of the layer kinds start as the layer
// file's defaults.
const bool kLayerDefaultsSet = [] {
  // Rows 0 to 3 are the center, thin, hidden and bom kinds, the same order ConvLayerName uses for
  // kinds 0 to 3.
  SetDefaultLayers(DrawLayers);
  CopyName(LayerNameCenter, DrawLayers[0].name);
  CopyName(LayerNameThin, DrawLayers[1].name);
  CopyName(LayerNameHidden, DrawLayers[2].name);
  CopyName(LayerNameBom, DrawLayers[3].name);
  return true;
}();

}  // namespace

void SetGlobalOptionDefaults() {
  DrawOptions.SetDefaults();
  DrawOptions.incrementOn = 1;
}

void MakeLoadedOptionSet(OptionSet& set) {
  set.options.SetDefaults();
  InitLayerTable(set.layers);
  ReadOptions(set.options);
  ReadLayers(set.layers);
}

// Only the first four rows are copied.
void CopyLayerTable(const LayerTable& from, LayerTable& to) {
  for (int row = 0; row < 4; ++row) {
    CopyName(to[row].name, from[row].name);
    to[row].colour = from[row].colour;
    CopyName(to[row].linetype, from[row].linetype);
  }
}

// DrawOptions ends as the defaults with incrementOn 1, modelDisp 1 and mirror 0. Only the loaded
// layers reach the globals, and the LayerName* texts are left as they were.
void ResetDrawSettings() {
  SetGlobalOptionDefaults();
  DrawOptions.modelDisp = 1;
  DrawOptions.mirror = 0;
  OptionSet set;
  MakeLoadedOptionSet(set);
  ReadLayers(set.layers);
  CopyLayerTable(set.layers, DrawLayers);
}

// Layer names are checked and replaced by KeepDrawableLayerNames before being copied. Only the
// center, thin and hidden names are recopied, so LayerNameBom keeps its value.
void RefreshDrawSettings() {
  OptionSet set;
  MakeLoadedOptionSet(set);
  ReadOptions(set.options);
  set.options.CopyTo(DrawOptions);
  ReadLayers(set.layers);
  KeepDrawableLayerNames(set.layers);
  CopyLayerTable(set.layers, DrawLayers);
  CopyName(LayerNameCenter, DrawLayers[0].name);
  CopyName(LayerNameThin, DrawLayers[1].name);
  CopyName(LayerNameHidden, DrawLayers[2].name);
}

// Returns TRUE to go on enumerating. A window matches only when its caption contains a non-empty
// AppTitles entry and it answers the query with AppCode; FALSE then stops the enumeration.
BOOL FindCommandWindowProc(HWND window, LPARAM) {
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  bool titled = false;
  for (const std::wstring& title : AppTitles)
    if (!title.empty() && std::wcsstr(caption, title.c_str())) titled = true;
  if (!titled) return TRUE;
  LRESULT code = SendMessageW(window, WM_CMDWINDOW_QUERYCODE, kCmdWindowQueryWParam,
                              CmdWindowQueryLParam());
  if (code != AppCode) return TRUE;
  CommandWindow = window;
  return FALSE;
}

// Enumerates only when no window is cached yet and at least one of the first two titles is not
// empty.
bool FindCommandWindow() {
  if (!CommandWindow && (!AppTitles[0].empty() || !AppTitles[1].empty()))
    EnumWindows(FindCommandWindowProc, 0);
  return CommandWindow != nullptr;
}

int RequestOptionsDialog() {
  if (!CommandWindow) FindCommandWindow();
  // 2 means no command window was found; otherwise the window's own reply is returned.
  if (!CommandWindow) return 2;
  return static_cast<int>(SendMessageW(CommandWindow, WM_CMDWINDOW_SHOWOPTIONS, 0, kShowDrawOptions));
}
