// Layer names and layer creation for the drawing primitives.
#pragma once
#include <string>
#include <vector>

// Whether a name may be answered to the host's layer and linetype prompts:
// the host's own rule for table entry names (acdbSNValid, no '|').
bool IsValidSymbolName(const std::wstring& name);

// The answers MakeLayer hands to the LAYER command for a layer that does not
// exist yet: make it, give it the colour when that is 1..255, the linetype
// when one is given, then set the kept current layer again and end the
// command. The caller has checked the names.
std::vector<std::wstring> MakeLayerAnswers(const std::wstring& name, int colour,
                                           const std::wstring& linetype,
                                           const std::wstring& keptLayer);
