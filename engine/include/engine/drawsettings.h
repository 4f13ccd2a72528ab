// The drawing plug-in's drawing settings that the engine reads while it
// draws and places parts: the option record, the layer table and the layer
// names of the layer kinds; the two settings steps the plug-in frame runs;
// and the options request to the command window.
#pragma once
#include <string>

#include "settings/cmdlist.h"
#include "settings/cmdwindow_msgs.h"
#include "settings/options.h"
#include "win/types.h"

// The global option record (mirror is set at run time only).
extern OptionRecord DrawOptions;
// Rows: 0 centre lines, 1 thin lines, 2 hidden lines, 3 bill of materials.
extern LayerTable DrawLayers;
// Layer names of the layer kinds 0 to 3 (initially "CENTER", "THIN",
// "HIDDEN", "BOM"); the first three follow DrawLayers at every part
// command, the bill-of-materials name never changes.
extern wchar_t LayerNameCenter[256];
extern wchar_t LayerNameThin[256];
extern wchar_t LayerNameHidden[256];
extern wchar_t LayerNameBom[256];

// The command window once found; never searched again afterwards.
extern HWND CommandWindow;

// DrawOptions := the plug-in's defaults (the record defaults with the angle
// increment switched on).
void SetGlobalOptionDefaults();
// At every drawing open: DrawOptions to the plug-in's defaults, DrawLayers
// from PDVLAYER.DAT (defaults where it gives nothing).
void ResetDrawSettings();
// Before every part command: DrawOptions and DrawLayers from PDVOPTION.DAT
// and PDVLAYER.DAT (record defaults where they give nothing; mirror 0;
// layer names a drawing cannot hold replaced, KeepDrawableLayerNames), and
// the centre, thin and hidden layer names from DrawLayers.
void RefreshDrawSettings();
// `set` := all defaults, then both data files read into it.
void MakeLoadedOptionSet(OptionSet& set);
// Copies name, colour and linetype of all four rows.
void CopyLayerTable(const LayerTable& from, LayerTable& to);

// Looks for the command window when it is not known yet: a top-level window
// whose caption holds one of AppTitles and that answers the code query with
// AppCode. Empty titles match nothing, so without a command file header no
// window is ever picked. True when CommandWindow is set afterwards.
bool FindCommandWindow();
BOOL FindCommandWindowProc(HWND window, LPARAM appValue);
// Asks the command window to show its draw-option dialog: its answer (1 after
// OK), or 2 when there is no command window.
int RequestOptionsDialog();
