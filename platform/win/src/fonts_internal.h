// The pango contexts of the library's fonts (fonts.cpp).
#pragma once
#include <pango/pango.h>

namespace win::gdi {
// A context at 96 dpi with whole-pixel metrics, grey antialiasing or none.
PangoContext* TextContext(bool antialias);
}  // namespace win::gdi
