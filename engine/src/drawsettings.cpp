#include "engine/drawsettings.h"

OptionRecord DrawOptions;
LayerTable DrawLayers = {
    {L"CENTER", 1, L"CENTER"},
    {L"THIN", 3, L"Continuous"},
    {L"HIDDEN", 2, L"HIDDEN"},
    {L"BOM", 6, L"Continuous"},
};
wchar_t LayerNameCenter[256] = L"CENTER";
wchar_t LayerNameThin[256] = L"THIN";
wchar_t LayerNameHidden[256] = L"HIDDEN";
wchar_t LayerNameBom[256] = L"BOM";
