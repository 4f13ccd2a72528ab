// Layer names and layer creation for the drawing primitives.
#pragma once
#include <string>
#include <vector>

#include "settings/options.h"

// Whether a name may be answered to the host's layer and linetype prompts:
// the host's own rule for table entry names (acdbSNValid, no '|').
bool IsValidSymbolName(const std::wstring& name);

// Before a part command: every row of the layer table whose name a drawing
// cannot hold (IsValidSymbolName refuses it: empty, control characters, a
// character a table entry's name cannot hold) takes the row's default name,
// or "0" should that be refused too, so that the row's entities are drawn
// all the same. The table is the drawing plug-in's copy; the layer file
// keeps what it holds. One line on the command line names every name
// replaced and the layer used instead.
void KeepDrawableLayerNames(LayerTable& rows);

// The answers MakeLayer hands to the LAYER command for a layer that does not
// exist yet: make it, give it the colour when that is 1..255, the linetype
// when one is given, then set the kept current layer again and end the
// command. The caller has checked the names.
std::vector<std::wstring> MakeLayerAnswers(const std::wstring& name, int colour,
                                           const std::wstring& linetype,
                                           const std::wstring& keptLayer);
