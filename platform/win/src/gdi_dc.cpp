// Device contexts: making and freeing them, selecting objects into them,
// their colours, modes and origins, and the image each one draws into.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"
#include "win/window_host.h"

namespace win::gdi {
namespace {

// Maps each window to its paint target. The map is allocated on first use and never freed, so it
// can still be used during static destruction.
std::unordered_map<HWND, PaintTarget>& Targets() {
  static auto* t = new std::unordered_map<HWND, PaintTarget>;
  return *t;
}

// Counts how many DC states reference a GDI object; handles that Find does not know are ignored.
void Hold(void* h) {
  if (Object* o = Find(h)) ++o->selections;
}
void Drop(void* h) {
  if (Object* o = Find(h)) --o->selections;
}
void HoldState(DcState& s) {
  Hold(s.pen);
  Hold(s.brush);
  Hold(s.font);
}
// Releases the holds that HoldState took and frees the clip. Each held state must be dropped
// exactly once.
void DropState(DcState& s) {
  Drop(s.pen);
  Drop(s.brush);
  Drop(s.font);
  if (s.clip) cairo_region_destroy(s.clip);
  s.clip = nullptr;
}
// Deep-copies the clip and takes fresh holds, so the saved copy and the live state can each be
// dropped on their own.
DcState CopyState(const DcState& s) {
  DcState c = s;
  c.clip = s.clip ? cairo_region_copy(s.clip) : nullptr;
  HoldState(c);
  return c;
}

void InitState(DcState& s) {
  s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HoldState(s);
}

// A null hwnd gives a screen-sized DC, and a non-null hwnd that is not a window fails. With
// `whole`, the window rectangle is moved to 0,0; otherwise the client rectangle is used.
HDC NewWindowDc(HWND hwnd, bool whole) {
  if (!IsWindow(hwnd) && hwnd) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->hwnd = hwnd;
  RECT r{0, 0, kScreenWidth, kScreenHeight};
  if (hwnd) {
    if (whole) {
      GetWindowRect(hwnd, &r);
      OffsetRect(&r, -r.left, -r.top);
    } else {
      GetClientRect(hwnd, &r);
    }
  }
  const PaintTarget* t = hwnd ? FindPaintTarget(hwnd) : nullptr;
  // A window with a registered paint target draws straight into that target's surface, at the
  // window or client origin and bounds.
  if (t) {
    dc->surface = t->surface;
    dc->origin = whole ? t->windowOrigin : t->clientOrigin;
    dc->bounds = whole ? t->windowBounds : t->clientBounds;
  } else {
    // A scratch image, made when something is drawn.
    dc->ownsSurface = true;
    // Each side is at least 1, so the scratch image is never created with zero width or height.
    dc->bounds = {0, 0, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1)};
  }
  InitState(dc->st);
  return static_cast<HDC>(AddObject(std::move(dc)));
}

}  // namespace

void SetPaintTarget(HWND hwnd, const PaintTarget* target) {
  // The target is copied into the map. Erasing it invalidates any pointer that FindPaintTarget
  // gave out for this window.
  if (target)
    Targets()[hwnd] = *target;
  else
    Targets().erase(hwnd);
}

const PaintTarget* FindPaintTarget(HWND hwnd) {
  auto& t = Targets();
  auto it = t.find(hwnd);
  return it == t.end() ? nullptr : &it->second;
}


// Drops the live state and every saved state and unlinks the selected bitmap so it can be selected
// elsewhere. The surface is destroyed only when this DC owns it.
Dc::~Dc() {
  DropState(st);
  for (auto& s : saved) DropState(s);
  if (bitmap)
    if (Bitmap* b = AsBitmap(bitmap)) b->selectedIn = nullptr;
  if (ownsSurface && surface) cairo_surface_destroy(surface);
}

Bitmap* SelectedBitmap(Dc& dc) { return dc.memory ? AsBitmap(dc.bitmap) : nullptr; }

// A memory DC draws into its selected bitmap's surface. Another DC that owns its surface creates
// it lazily, as RGB24 sized bounds.right x bounds.bottom. If creation fails the pointer stays null
// and the next call tries again.
cairo_surface_t* Surface(Dc& dc) {
  if (dc.memory) {
    Bitmap* b = SelectedBitmap(dc);
    return b ? b->surface : nullptr;
  }
  if (!dc.surface && dc.ownsSurface) {
    dc.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dc.bounds.right, dc.bounds.bottom);
    if (cairo_surface_status(dc.surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(dc.surface);
      dc.surface = nullptr;
    }
  }
  return dc.surface;
}

}  // namespace win::gdi

using namespace win::gdi;

using namespace win::gdi;

// --- making and freeing DCs ---------------------------------------------------------

HDC GetDC(HWND hwnd) { return NewWindowDc(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return NewWindowDc(hwnd, true); }
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  // DCX_WINDOW picks the whole window. A given clip region is applied through SelectClipRgn.
  HDC dc = NewWindowDc(hwnd, (flags & DCX_WINDOW) != 0);
  if (dc && clip) SelectClipRgn(dc, clip);
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  Dc* d = AsDc(dc);
  // Memory DCs are refused here with 0; they are freed with DeleteDC.
  if (!d || d->memory) return 0;
  DestroyObject(dc);
  return 1;
}

// The whole window is validated, and the paint rectangle is the whole client area with fErase
// FALSE.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!IsWindow(hwnd)) return nullptr;
  HDC dc = GetDC(hwnd);
  ValidateRect(hwnd, nullptr);
  if (ps) {
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->fErase = FALSE;
    GetClientRect(hwnd, &ps->rcPaint);
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Answers TRUE whether or not the release succeeded.
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

HWND WindowFromDC(HDC dc) {
  Dc* d = AsDc(dc);
  return d ? d->hwnd : nullptr;
}

HDC CreateCompatibleDC(HDC dc) {
  // The source DC is only checked for validity, and null is accepted. The new DC starts with
  // DefaultBitmap selected.
  if (dc && !AsDc(dc)) return nullptr;
  auto d = std::make_unique<Dc>();
  d->memory = true;
  d->bitmap = DefaultBitmap();
  InitState(d->st);
  return static_cast<HDC>(AddObject(std::move(d)));
}

BOOL DeleteDC(HDC dc) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  DestroyObject(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = AsDc(dc);
  if (!d) return nullptr;
  if (Brush* b = BrushOf(object)) {
    (void)b;
    HGDIOBJ old = d->st.brush;
    // The new object is held before the old one is dropped, so reselecting the current object
    // never takes its count through zero.
    Hold(object);
    Drop(old);
    d->st.brush = static_cast<HBRUSH>(object);
    return old;
  }
  Object* o = Find(object);
  if (!o) return nullptr;
  switch (o->kind) {
    case Kind::Pen: {
      HGDIOBJ old = d->st.pen;
      Hold(object);
      Drop(old);
      d->st.pen = static_cast<HPEN>(object);
      return old;
    }
    case Kind::Font: {
      HGDIOBJ old = d->st.font;
      Hold(object);
      Drop(old);
      d->st.font = static_cast<HFONT>(object);
      return old;
    }
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      // Bitmaps go only into memory DCs. A non-stock bitmap already selected in another DC is
      // refused, while stock bitmaps may sit in several DCs and are not linked back.
      if (!d->memory) return HGDI_ERROR;
      if (d->bitmap == object) return object;
      if (b->selectedIn && b->selectedIn != dc && !b->stock) return HGDI_ERROR;
      HBITMAP old = d->bitmap;
      if (Bitmap* ob = AsBitmap(old)) ob->selectedIn = nullptr;
      if (!b->stock) b->selectedIn = dc;
      d->bitmap = static_cast<HBITMAP>(object);
      return old;
    }
    case Kind::Region:
      // For a region, the clip kind from SelectClipRgn is returned cast to a handle.
      return reinterpret_cast<HGDIOBJ>(
          static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = AsDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_BITMAP: return d->memory ? static_cast<HGDIOBJ>(d->bitmap) : nullptr;
    default: return nullptr;
  }
}

int SaveDC(HDC dc) {
  Dc* d = AsDc(dc);
  if (!d) return 0;
  d->saved.push_back(CopyState(d->st));
  // Answers the new depth, counting from 1, which RestoreDC takes as a level.
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  int n = static_cast<int>(d->saved.size());
  // A negative level counts back from the newest state: -1 is n. Example: with n=3 and level -2,
  // the target is 2, so saved[2] is dropped, the live state is replaced by saved[1], and one saved
  // state remains.
  int target = level < 0 ? n + level + 1 : level;
  if (target < 1 || target > n) return FALSE;
  while (static_cast<int>(d->saved.size()) > target) {
    DropState(d->saved.back());
    d->saved.pop_back();
  }
  DropState(d->st);
  d->st = d->saved.back();  // takes over its holds and its clip
  d->saved.pop_back();
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  Dc* d = AsDc(dc);
  if (!d) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL: {
      Bitmap* b = SelectedBitmap(*d);
      // 1 only for a memory DC holding a monochrome bitmap; any other DC reports 32.
      return b && b->mono() ? 1 : 32;
    }
    case PLANES:
      return 1;
    case HORZRES:
      return win::kScreenWidth;
    case VERTRES:
      return win::kScreenHeight;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
    case SIZEPALETTE:
      return 0;
    default:
      return 0;
  }
}

// --- colours and modes ------------------------------------------------------------

namespace {
// Sets a field of the DC's state when `valid` accepts the value; answers
// the old value, or `bad` for a DC that is not one or a refused value.
template <class T, class Valid>
T SetField(HDC dc, T DcState::*field, T value, T bad, Valid valid) {
  Dc* d = AsDc(dc);
  // The old value is answered only after the DC and the value have both been accepted; otherwise
  // the state is untouched.
  if (!d || !valid(value)) return bad;
  T old = d->st.*field;
  d->st.*field = value;
  return old;
}
template <class T>
T GetField(HDC dc, T DcState::*field, T bad) {
  Dc* d = AsDc(dc);
  return d ? d->st.*field : bad;
}
// Accepts every value, for fields with no range to check.
auto any = [](auto) { return true; };
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) { return SetField(dc, &DcState::text, c, CLR_INVALID, any); }
COLORREF GetTextColor(HDC dc) { return GetField(dc, &DcState::text, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return SetField(dc, &DcState::bk, c, CLR_INVALID, any); }
COLORREF GetBkColor(HDC dc) { return GetField(dc, &DcState::bk, CLR_INVALID); }
UINT SetTextAlign(HDC dc, UINT a) { return SetField(dc, &DcState::align, a, GDI_ERROR, any); }
UINT GetTextAlign(HDC dc) { return GetField(dc, &DcState::align, GDI_ERROR); }
int SetStretchBltMode(HDC dc, int m) { return SetField(dc, &DcState::stretchMode, m, 0, any); }
int GetStretchBltMode(HDC dc) { return GetField(dc, &DcState::stretchMode, 0); }
int SetBkMode(HDC dc, int mode) {
  return SetField(dc, &DcState::bkMode, mode, 0,
                  [](int m) { return m == OPAQUE || m == TRANSPARENT; });
}
int GetBkMode(HDC dc) { return GetField(dc, &DcState::bkMode, 0); }
int SetROP2(HDC dc, int mode) {
  return SetField(dc, &DcState::rop2, mode, 0, [](int m) { return m >= R2_BLACK && m <= R2_WHITE; });
}
int GetROP2(HDC dc) { return GetField(dc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC dc, int mode) {
  return SetField(dc, &DcState::polyFill, mode, 0,
                  [](int m) { return m == ALTERNATE || m == WINDING; });
}
int GetPolyFillMode(HDC dc) { return GetField(dc, &DcState::polyFill, 0); }

int SetMapMode(HDC dc, int mode) {
  Dc* d = AsDc(dc);
  // Only MM_TEXT can be set. It is also answered as the old mode, since no other mode is ever
  // stored.
  if (!d || mode != MM_TEXT) return 0;
  return MM_TEXT;
}
int GetMapMode(HDC dc) { return AsDc(dc) ? MM_TEXT : 0; }

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  Dc* d = AsDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->st.dcBrush;
  // The high byte is cleared, keeping only the red, green and blue bytes.
  d->st.dcBrush = color & 0xFFFFFF;
  return old;
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  Dc* d = AsDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->st.dcPen;
  d->st.dcPen = color & 0xFFFFFF;
  return old;
}

// --- origins ---------------------------------------------------------------------------

namespace {
BOOL SetOrigin(HDC dc, POINT DcState::*field, int x, int y, POINT* old, bool relative) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  POINT& p = d->st.*field;
  // The old origin is reported before the change. `relative` adds the offset instead of replacing
  // the origin.
  if (old) *old = p;
  if (relative)
    p = {p.x + x, p.y + y};
  else
    p = {x, y};
  return TRUE;
}
}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetOrigin(dc, &DcState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return SetOrigin(dc, &DcState::viewportOrg, dx, dy, old, true);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  Dc* d = AsDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->st.viewportOrg;
  return TRUE;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetOrigin(dc, &DcState::windowOrg, x, y, old, false);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return SetOrigin(dc, &DcState::windowOrg, dx, dy, old, true);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  Dc* d = AsDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->st.windowOrg;
  return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  Dc* d = AsDc(dc);
  // A null array is accepted only when count is 0 or less, and then nothing is read.
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    // Mapping is a pure translation by viewportOrg - windowOrg, and DPtoLP subtracts the same
    // amount. Example: viewport origin (10,0) and window origin (4,0) map x=2 to 8.
    points[i].x += d->st.viewportOrg.x - d->st.windowOrg.x;
    points[i].y += d->st.viewportOrg.y - d->st.windowOrg.y;
  }
  return TRUE;
}
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  Dc* d = AsDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= d->st.viewportOrg.x - d->st.windowOrg.x;
    points[i].y -= d->st.viewportOrg.y - d->st.windowOrg.y;
  }
  return TRUE;
}
