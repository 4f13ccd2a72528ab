// Drawing contexts, pens, brushes, fonts, bitmaps, regions and icons.
//
// Everything draws into 32-bit pixel images (cairo image surfaces) and text
// is laid out by pango on the fonts of win/fonts.h, at 96 pixels per inch.
// Coordinates are MM_TEXT pixels: x grows to the right, y downwards.
//
// Device contexts
// - A window DC (GetDC, GetWindowDC, BeginPaint) draws into the picture of
//   its window while win::RenderWindow (win/render.h) paints that window:
//   its origin is the client's (GetWindowDC: the window's) top-left corner
//   and it is clipped to the client area. Outside rendering the DC draws
//   into a scratch image of the window's size that nobody sees, so
//   measuring and drawing work everywhere (a control may draw on a timer)
//   and the next rendering shows the window as its WM_PAINT draws it.
// - GetDC(nullptr) is a DC on a scratch image of the screen's size.
// - A memory DC (CreateCompatibleDC) starts with a 1x1 monochrome bitmap
//   selected; selecting a bitmap makes it the drawing target. A bitmap is in
//   at most one memory DC at a time (selecting it into a second fails).
// - A DC starts with BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT, text colour black,
//   background colour white, OPAQUE background mode, TA_LEFT|TA_TOP, R2_COPYPEN,
//   viewport origin (0, 0), no clip region and the current position (0, 0).
//   SaveDC/RestoreDC keep all of that on a stack.
// - Shapes and lines are drawn without antialiasing (pixels are exact, as
//   the product's pictures and the tests expect); text is antialiased in grey.
// - ReleaseDC/EndPaint/DeleteDC free the DC; handles of freed DCs (and of
//   deleted objects) are invalid for the life of the process and every
//   call with them fails (FALSE, 0, CLR_INVALID or null).
//
// Objects
// - Pens, brushes, fonts, bitmaps and regions are handles to objects of this
//   library. DeleteObject of an object selected into a DC fails (FALSE) and
//   keeps it; stock objects (GetStockObject) and system colour brushes
//   (GetSysColorBrush) ignore DeleteObject.
// - A brush handle may also be a system colour index plus one, cast to
//   HBRUSH, wherever a brush is taken (FillRect, WNDCLASS backgrounds...).
// - Fonts come from LOGFONTW: lfHeight < 0 is the character (em) height in
//   pixels, > 0 the cell height (ascent + descent), 0 the default 12 pixels;
//   lfWeight (0 = 400), lfItalic, lfUnderline, lfStrikeOut, lfFaceName (the
//   Windows face names are mapped, see win/fonts.h), lfQuality
//   (NONANTIALIASED_QUALITY draws text without antialiasing).
//
// Bitmaps
// - Bitmaps are device-dependent 32 bits per pixel (CreateCompatibleBitmap
//   of a window DC), monochrome (1 bit: black and white only; CreateBitmap
//   with 1 bit, CreateCompatibleBitmap of a memory DC holding a monochrome
//   bitmap), or DIB sections (CreateDIBSection, 1/4/8/24/32 bits) whose bits
//   the caller reads and writes directly: they are read before and written
//   back after every drawing call that uses the bitmap.
// - Blits follow the ternary raster operations (any ROP3 code works).
//   Colour to monochrome: source pixels equal to the source DC's background
//   colour become white, the rest black; monochrome to colour: white becomes
//   the destination DC's background colour, black its text colour.
// - Bitmaps larger than 16384 pixels on a side or 64 million pixels in all
//   are refused (null).
//
// Like windows (win/window.h), DCs and drawing objects belong to the host's
// main thread: make and use them there only.
#pragma once
#include <cstdint>
#include <string>

#include "win/types.h"

// --- handles -----------------------------------------------------------------
struct WinDcTag;
using HDC = WinDcTag*;
struct WinPenTag;
using HPEN = WinPenTag*;
struct WinBrushTag;
using HBRUSH = WinBrushTag*;
struct WinFontTag;
using HFONT = WinFontTag*;
struct WinBitmapTag;
using HBITMAP = WinBitmapTag*;
struct WinRegionTag;
using HRGN = WinRegionTag*;
struct WinIconTag;
using HICON = WinIconTag*;
struct WinPaletteTag;
using HPALETTE = WinPaletteTag*;
using HGDIOBJ = void*;

using COLORREF = DWORD;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(-1));

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// --- system colours ----------------------------------------------------------
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_BTNHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// The fixed colour scheme of the stand-in (grey 3D faces, blue captions).
// An index outside 0..30 answers 0 (black).
DWORD GetSysColor(int index);
// A brush of the system colour that DeleteObject leaves alone; null for an
// index outside 0..30.
HBRUSH GetSysColorBrush(int index);

// --- stock objects -------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;
// Stock fonts: SYSTEM_FONT is "System" bold 16 pixels high (cell), the
// fixed fonts "Courier New" 13 pixels, ANSI_VAR_FONT and DEFAULT_GUI_FONT
// "굴림" (Gulim) 9 points (-12). Null for an unknown index.
HGDIOBJ GetStockObject(int index);

// --- object kinds, GetObject -------------------------------------------------
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
// The kind of a handle; 0 for anything that is not a live object.
DWORD GetObjectType(HGDIOBJ h);

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  std::uintptr_t lbHatch;
};
constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];  // code page 949
};
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;  // the bits of a DIB section, else null
};

// Fills the object's description (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP) and
// answers the bytes written; with a null buffer answers the size needed;
// 0 for a handle that is not an object or a buffer too small. A region has
// no description (0).
int GetObjectW(HGDIOBJ h, int size, void* buffer);
inline int GetObject(HGDIOBJ h, int size, void* buffer) { return GetObjectW(h, size, buffer); }
// Deletes a pen, brush, font, bitmap or region (see above for the rules).
BOOL DeleteObject(HGDIOBJ h);

// --- pens ----------------------------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;        // 18 on, 6 off
constexpr int PS_DOT = 2;         // 3 on, 3 off
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_STYLE_MASK = 0x0000000F;
// Dashed styles are drawn dashed at width 0 or 1 only (wider ones are
// solid); width 0 means one pixel. Null for a negative width
// or an unknown style.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);

// --- brushes ---------------------------------------------------------------------
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = 1;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
HBRUSH CreateSolidBrush(COLORREF color);
// Hatch lines in the colour over the DC's background colour (OPAQUE mode) or
// over what is there (TRANSPARENT). Null for an unknown hatch.
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// A brush that tiles a copy of the bitmap (taken at creation); a monochrome
// bitmap draws in the DC's text (black) and background (white) colours.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// --- fonts -------------------------------------------------------------------------
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
// Null for a null pointer. An empty face name means "MS Shell Dlg".
// Escapement (rotated text) and lfWidth (condensed or widened text) are
// kept in the description but not drawn; lfCharSet does not change which
// font draws (every font falls back to Hangul). Heights are limited to
// 2000 pixels either way.
HFONT CreateFontIndirectW(const LOGFONTW* font);
// Code page 949 face name; a name that is not code page 949 fails (null).
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCWSTR face);

struct TEXTMETRICW {
  LONG tmHeight;  // ascent + descent of the font, in pixels
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;  // tmHeight less the character (em) height
  LONG tmExternalLeading;
  LONG tmAveCharWidth;  // width of "x"
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;  // TMPF_* flags: TMPF_FIXED_PITCH is SET for proportional fonts
  BYTE tmCharSet;
};
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* tm) { return GetTextMetricsW(dc, tm); }
// The face name of the selected font as it was asked for (not the font
// file that draws it); answers the characters copied.
int GetTextFaceW(HDC dc, int count, LPWSTR face);

// --- device contexts -------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Window DCs (see above). GetDC of a window that is not a window fails.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
// Validates the window and answers its DC: during rendering the DC of the
// picture (fErase FALSE: the renderer has sent WM_ERASEBKGND already),
// otherwise a scratch DC; rcPaint is the whole client area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// The window of a window DC; null for a memory DC.
HWND WindowFromDC(HDC dc);

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a pen, brush, font or bitmap (memory DCs only) and answers the
// object it replaces; a region is made the clip region and answers the
// region kind. Null (HGDI_ERROR for a bitmap) when the object cannot be
// selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The pen, brush, font or bitmap selected now (OBJ_PEN, OBJ_BRUSH, ...).
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Pushes the DC's state; answers its level (1, 2, ...), 0 on failure.
int SaveDC(HDC dc);
// Pops to a level (negative: relative to the current one; -1 the last one).
BOOL RestoreDC(HDC dc, int savedDc);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
// LOGPIXELSX/Y 96, BITSPIXEL 32 (1 for a memory DC holding a monochrome
// bitmap), HORZRES/VERTRES the screen, 0 for unknown indexes.
int GetDeviceCaps(HDC dc, int index);

// Colours and modes. The setters answer the old value (CLR_INVALID / 0 when
// the DC is not a DC).
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// DC_BRUSH / DC_PEN colours.
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
// The mix of pens and brushes with what is there: every R2_* mode works for
// lines, shapes and fills (FillRect ignores it).
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

constexpr int MM_TEXT = 1;
// Only MM_TEXT exists: other modes are refused (0).
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
// Kept and answered; StretchBlt always samples the nearest pixel.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// Viewport origin: logical (0, 0) is drawn at this device point.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
// Window origin: this logical point is drawn at the viewport origin.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
// Converts between logical and device points of the DC.
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// --- regions and clipping -------------------------------------------------------
// Regions are unions of rectangles (cairo regions); elliptic and polygonal
// regions are not made here.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// dest = a (op) b; answers the kind of the result (ERROR on bad handles).
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);

// The clip region is in device coordinates of the DC (the viewport origin
// does not move it). SelectClipRgn copies the region (null removes the clip
// region); the drawing area is always also limited to the DC's window or
// bitmap. IntersectClipRect and ExcludeClipRect take logical coordinates.
// All answer the kind of the new clip region.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The bounds of what can be drawn now, in logical coordinates.
int GetClipBox(HDC dc, RECT* rect);
// Copies the clip region into rgn: 1 when there is one, 0 when there is
// none, -1 on error.
int GetClipRgn(HDC dc, HRGN rgn);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// --- lines and shapes ---------------------------------------------------------------
// Lines use the pen and leave out their last point; shapes are outlined with
// the pen and filled with the brush; the right and bottom edges are left
// out (Rectangle(0, 0, 10, 10) covers pixels 0..9).
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, POINT* pos);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);

// Rectangles with a brush. FillRect covers left..right-1 x top..bottom-1;
// FrameRect draws a one-pixel border inside the rectangle; InvertRect
// inverts the pixels. An empty or inverted rectangle draws nothing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// The dotted focus rectangle (XOR: drawing it twice removes it).
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// Fills a rectangle with a solid colour without selecting a brush (the
// ExtTextOutW(ETO_OPAQUE) idiom without text).
BOOL FillSolidRect(HDC dc, const RECT* rect, COLORREF color);

constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = 0x0003;
constexpr UINT BDR_INNER = 0x000C;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_DIAGONAL = 0x0010;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;
// The 3D edges of the classic look in the system colours: outer edge on the
// rectangle's border, inner edge one pixel in. BF_MIDDLE fills the inside
// with COLOR_BTNFACE, BF_ADJUST shrinks *rect by the edges drawn, BF_FLAT
// and BF_MONO draw flat borders. BF_DIAGONAL is not drawn (answers FALSE).
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;
constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x0001;
constexpr UINT DFCS_BUTTONRADIOMASK = 0x0002;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_TRANSPARENT = 0x0800;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;
// Caption buttons, scroll and combo box arrows, size grip, check boxes
// (13x13 centred in the rectangle: sunken white box with a tick),
// radio buttons (12x12 circle with a dot) and push buttons (raised, or
// sunken with DFCS_PUSHED) in the classic look. DFCS_INACTIVE draws greyed.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

// --- blits and pixels --------------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Any ternary raster operation (the high word's low byte is the truth table
// over pattern, source and destination). Coordinates are logical in both
// DCs. Destination pixels whose source pixel lies outside the source
// bitmap are left as they are. A negative width or height is refused.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Nearest-pixel scaling; a negative source or destination width/height
// mirrors the picture.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop);
// Blits with the DC's brush as the pattern and no source.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Copies (scaled) every source pixel except those of the transparent colour.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, UINT transparent);
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
// Blends the source over the destination with a constant alpha and, with
// AC_SRC_ALPHA, the premultiplied alpha of a 32-bit DIB section's pixels.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, BLENDFUNCTION blend);
// SetPixel answers the colour set; GetPixel answers CLR_INVALID outside the
// clip region or the bitmap.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// --- bitmaps ---------------------------------------------------------------------------
// A bitmap of the DC's kind (see above); 0 width or height gives a 1x1
// monochrome bitmap. The pixels start black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 bit per pixel: monochrome; other depths are 32-bit colour bitmaps. Bits
// (may be null: black) are rows of WORD-aligned bytes, top row first;
// 1-bit rows have bit 7 of the first byte leftmost.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: bottom-up rows, < 0: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // biClrUsed entries (2^biBitCount when 0) for <= 8 bits
};
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
// A DIB section of 1, 4, 8, 24 or 32 bits (BI_RGB): *bits receives the
// pixels (rows padded to 4 bytes, bottom-up for a positive height), zeroed,
// which the caller may write at any time. Palettes are read from the
// BITMAPINFO. Null (and *bits null) for anything else.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
// Copies lines of a bitmap out as a DIB of the header's bit count (24 or
// 32; 1/4/8 get a grey palette). With bits null only fills the header
// (biSizeImage, and biBitCount when it is 0). Answers the lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
// Draws a DIB (1/4/8/24/32 bits, BI_RGB) scaled into the DC.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// --- icons ------------------------------------------------------------------------------
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // monochrome AND mask (double height when hbmColor is null)
  HBITMAP hbmColor;  // may be null for a monochrome icon
};
// Copies the bitmaps; DestroyIcon frees the icon.
HICON CreateIconIndirect(const ICONINFO* info);
// Copies of the icon's bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;
// Draws the icon at (x, y) scaled to cx x cy (0: its own size, or 32x32 with
// DI_DEFAULTSIZE): with DI_NORMAL the mask is ANDed and the image XORed in,
// or an image with alpha is blended over. A background brush first fills
// the rectangle (flicker-free drawing through a memory DC is not needed
// here). step is ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background,
                UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// --- text --------------------------------------------------------------------------------
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
// The reference point of TextOutW/ExtTextOutW; answers the old alignment
// (GDI_ERROR for a bad DC). TA_UPDATECP draws at and moves the current
// position.
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
// Draws in the text colour; in OPAQUE mode the text's box is filled with the
// background colour first. Hangul and every other character the selected
// font lacks are drawn by the fallback font (win/fonts.h) on the same
// baseline. A negative count fails; '\0' characters are drawn as nothing.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// Code page 949 text; text that is not code page 949 fails.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// ETO_OPAQUE fills *rect with the background colour (also with no text);
// ETO_CLIPPED clips the text to *rect. dx (per-character advances) is not
// used: characters keep the font's own advances.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);
// Code page 949 text; text that is not code page 949 fails.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const int* dx);
// Width of the text and the font's cell height (tmHeight). A count of -1 is
// not accepted (FALSE).
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
inline BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}
// How many characters of the text fit in maxExtent (*fit) and the extent
// after each character (dx, count entries, may be null).
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size);
// Advance widths of the characters first..last.
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, int* widths);

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;
// Formats text in a rectangle with the selected font, text colour and
// background mode:
// - lines break at "\r\n", "\n" and "\r" unless DT_SINGLELINE (which draws
//   them as spaces); DT_WORDBREAK also breaks lines to fit the width, at
//   spaces and before or after a Hangul or other full-width character
//   (not with DT_NOFULLWIDTHCHARBREAK); a Latin word wider than the
//   rectangle stays whole on its own line and is clipped;
// - "&x" underlines x and "&&" draws "&" unless DT_NOPREFIX; DT_HIDEPREFIX
//   drops the underline;
// - DT_END_ELLIPSIS (and DT_PATH/WORD_ELLIPSIS) end a line too wide with
//   "..." (DT_MODIFYSTRING is not honoured: the text is never written);
// - DT_EXPANDTABS: tab stops every 8 average character widths;
// - DT_VCENTER and DT_BOTTOM place a DT_SINGLELINE text vertically;
// - the text is clipped to the rectangle unless DT_NOCLIP;
// - DT_CALCRECT draws nothing and sets rect->right/bottom to hold the text
//   (the width is kept with DT_WORDBREAK).
// Answers the height of the text (from the rectangle's top to the text's
// bottom for DT_VCENTER/DT_BOTTOM), 0 on failure. count -1: up to '\0'.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
// Code page 949 form.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
struct DRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;
  int iLeftMargin;
  int iRightMargin;
  UINT uiLengthDrawn;
};
int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// --- DrawState -----------------------------------------------------------------------
constexpr UINT DST_COMPLEX = 0x0000;
constexpr UINT DST_TEXT = 0x0001;
constexpr UINT DST_PREFIXTEXT = 0x0002;
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_UNION = 0x0010;
constexpr UINT DSS_DISABLED = 0x0020;
constexpr UINT DSS_MONO = 0x0080;
constexpr UINT DSS_HIDEPREFIX = 0x0200;
constexpr UINT DSS_PREFIXONLY = 0x0400;
constexpr UINT DSS_RIGHT = 0x8000;
using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);
// Draws a text (data: the LPCWSTR, wData its length or 0 for up to '\0'), an
// icon (data: the HICON) or a bitmap (data: the HBITMAP) at (x, y), cx x cy
// (0: its own size), in a state: DSS_NORMAL as it is; DSS_DISABLED embossed
// (the shape in COLOR_BTNHIGHLIGHT one pixel down and right, then in
// COLOR_BTNSHADOW); DSS_MONO in the brush's colour (black without a brush);
// DSS_UNION dithered with COLOR_HIGHLIGHT. Texts draw in the DC's font and
// text colour, transparently; DST_PREFIXTEXT underlines the "&" character.
// DST_COMPLEX calls the function to draw (its state is then not applied).
BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y,
                int cx, int cy, UINT flags);

// --- misc ------------------------------------------------------------------------------
BOOL GdiFlush();
// number * numerator / denominator in 64 bits, rounded half away from zero
// (the usual way to turn a point size into a font height:
// -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72)). -1 when the
// denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);
