// The drawing plug-in's drawing settings that the engine reads while it
// draws: the option record, the layer table and the layer names of the
// layer kinds.
#pragma once
#include "settings/options.h"

// The global option record (mirror is set at run time only).
extern OptionRecord DrawOptions;
// Rows: 0 centre lines, 1 thin lines, 2 hidden lines, 3 bill of materials.
extern LayerTable DrawLayers;
// Layer names of the layer kinds 0 to 3 (initially "CENTER", "THIN",
// "HIDDEN", "BOM").
extern wchar_t LayerNameCenter[256];
extern wchar_t LayerNameThin[256];
extern wchar_t LayerNameHidden[256];
extern wchar_t LayerNameBom[256];
