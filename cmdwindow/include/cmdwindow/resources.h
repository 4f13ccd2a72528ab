// The command window plug-in's resources: its dialog templates, the notice
// string and the colour swatch strip, registered with the module.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

// Dialogs.
constexpr int IDD_CMDWINDOW = 253;
constexpr int IDD_DRAW_OPTION = 289;
constexpr int IDD_LAYER_OPTION = 288;
constexpr int IDD_LINETYPE = 129;
// String 256: the notice line printed at load.
constexpr int IDS_CMDWINDOW_NOTICE = 256;
// Bitmap 127: twelve 12 x 12 colour swatches side by side (white is the
// mask colour): colours 1 to 6, the split swatch of colour 7, a palette.
constexpr int IDB_SWATCHES = 127;

std::wstring NoticeText();
// The swatch strip as a BMP file (144 x 12, 24 bits).
std::vector<BYTE> SwatchStripBitmap();
