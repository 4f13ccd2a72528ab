// The two option dialogs that the command window shows modally: the
// draw-option dialog (PDVOPTION.DAT) and the layer-option dialog
// (PDVLAYER.DAT, applied to the drawing's layers). Each answers IDOK or
// IDCANCEL.
#pragma once
#include <string>

#include "win/types.h"

INT_PTR ShowDrawOptionDialog(const std::wstring& captionPrefix);
INT_PTR ShowLayerOptionDialog(const std::wstring& captionPrefix);
