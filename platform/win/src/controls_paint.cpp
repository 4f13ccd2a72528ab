// How the controls look: each one paints itself in WM_PAINT through the
// drawing contexts of win/gdi.h, in the classic look, with the colours its
// parent answers to WM_CTLCOLOR*.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "controls_internal.h"
#include "dialog_internal.h"
#include "list_model.h"
#include "listview_look.h"
#include "win/commctrl.h"
#include "win/gdi.h"

namespace win::detail {

namespace {

// Uses the font the control answers to WM_GETFONT. When that answer is 0 (no font set), it falls
// back to the stock DEFAULT_GUI_FONT.
HFONT FontOf(HWND h) {
  auto f = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The parent's colours for the control: it may set the DC's text and
// background colours and answers the brush (0: the default one).
HBRUSH ColourBrush(HWND h, HDC dc, UINT msg, int defaultColour) {
  // The defaults are set before the parent is asked. A parent that ignores WM_CTLCOLOR* and
  // answers 0 therefore leaves system colours on the DC, while a parent that handles it may change
  // them on the DC passed as wParam.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(defaultColour));
  HWND parent = GetParent(h);
  LRESULT r = parent ? SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)) : 0;
  return r ? reinterpret_cast<HBRUSH>(r) : GetSysColorBrush(defaultColour);
}

// Brackets one WM_PAINT between BeginPaint and EndPaint, with the control's font selected. The
// destructor puts the previous font back before EndPaint, so each painter can simply return early
// at any point.
struct Paint {
  explicit Paint(HWND hwnd) : h(hwnd) {
    dc = BeginPaint(h, &ps);
    GetClientRect(h, &rc);
    old = SelectObject(dc, FontOf(h));
    // With a transparent background mode, text is drawn over whatever fill the painter laid down,
    // such as a selection highlight, without boxing each string in the background colour.
    SetBkMode(dc, TRANSPARENT);
  }
  ~Paint() {
    SelectObject(dc, old);
    EndPaint(h, &ps);
  }
  HWND h;
  PAINTSTRUCT ps{};
  HDC dc = nullptr;
  RECT rc{};
  HGDIOBJ old = nullptr;
};

bool Enabled(HWND h) { return IsWindowEnabled(h) != FALSE; }

void OwnerDraw(HWND h, HDC dc, UINT type, UINT item, UINT state, const RECT& r, ULONG_PTR data) {
  // The initialiser follows the DRAWITEMSTRUCT field order: type, control id, item, action (always
  // ODA_DRAWENTIRE), state, control, DC, rectangle and item data. Without a parent, nothing is
  // drawn.
  DRAWITEMSTRUCT dis{type, static_cast<UINT>(IdOf(h)), item, ODA_DRAWENTIRE, state, h, dc, r, data};
  if (HWND parent = GetParent(h)) SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(IdOf(h)), reinterpret_cast<LPARAM>(&dis));
}

// An image in `r`; a disabled control's image is drawn embossed.
void DrawImage(HDC dc, LPARAM image, WPARAM type, const RECT& r, bool centre, bool enabled = true) {
  if (!image) return;
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    // Icons and cursors are taken as 32x32 and are either centred in r or put at its top-left
    // corner. For example, r = {0,0,100,60} centred gives x = 34 and y = 14.
    int x = centre ? (r.left + r.right - 32) / 2 : r.left, y = centre ? (r.top + r.bottom - 32) / 2 : r.top;
    if (!enabled) {
      // DSS_DISABLED makes DrawStateW draw the image embossed rather than in its own colours.
      DrawStateW(dc, nullptr, nullptr, image, 0, x, y, 32, 32, DST_ICON | DSS_DISABLED);
      return;
    }
    DrawIconEx(dc, x, y, reinterpret_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  auto bmp = reinterpret_cast<HBITMAP>(image);
  BITMAP bm{};
  // When GetObjectW fails, the handle gives no bitmap size, and nothing is drawn.
  if (!GetObjectW(bmp, sizeof bm, &bm)) return;
  if (!enabled) {
    int x = centre ? (r.left + r.right - bm.bmWidth) / 2 : r.left;
    int y = centre ? (r.top + r.bottom - bm.bmHeight) / 2 : r.top;
    DrawStateW(dc, nullptr, nullptr, image, 0, x, y, bm.bmWidth, bm.bmHeight, DST_BITMAP | DSS_DISABLED);
    return;
  }
  // An enabled bitmap is copied through a temporary memory DC. The old object is selected back
  // before DeleteDC, so the bitmap is not left selected into a deleted DC.
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ was = SelectObject(mem, bmp);
  int x = centre ? (r.left + r.right - bm.bmWidth) / 2 : r.left, y = centre ? (r.top + r.bottom - bm.bmHeight) / 2 : r.top;
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, was);
  DeleteDC(mem);
}

}  // namespace

HDC MeasureDc() {
  // The DC is created once, on the first call, and shared from then on. Every user selects its
  // font and restores the previous one afterwards, so no font stays selected in it.
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

int LineHeight(HWND h) {
  HDC dc = MeasureDc();
  HGDIOBJ old = SelectObject(dc, FontOf(h));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  // If the metrics give no positive height (for example, a call that left tm zeroed), 13 pixels is
  // used, so line-based layouts never get a zero step.
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

int TextWidth(HWND h, const std::wstring& text) {
  // Empty text measures 0 without touching the shared DC.
  if (text.empty()) return 0;
  HDC dc = MeasureDc();
  HGDIOBJ old = SelectObject(dc, FontOf(h));
  SIZE s{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  return s.cx;
}

bool EditTextFits(HWND h, const std::wstring& text) {
  RECT r;
  GetClientRect(h, &r);
  // The 4 pixels are the 2-pixel margins on each side, the same ones PaintEdit uses (x0 starts at
  // 2, width is right - 4).
  return TextWidth(h, text) <= r.right - 4;
}

// Measures every prefix of the text and keeps the prefix length whose end lies nearest x, less the
// 2-pixel margin. Ties keep the shorter prefix. For example, prefix widths 0, 7 and 14 with x = 12
// give distances 10, 3 and 4, so the result is 1.
std::size_t EditCharFromX(HWND h, const std::wstring& text, int x) {
  std::size_t best = 0;
  int bestDistance = std::abs(x - 2);
  for (std::size_t i = 1; i <= text.size(); ++i) {
    int d = std::abs(x - 2 - TextWidth(h, text.substr(0, i)));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// --- buttons --------------------------------------------------------------------------

void PaintButton(HWND h) {
  Paint p(h);
  DWORD style = StyleOf(h);
  DWORD type = style & BS_TYPEMASK;
  std::wstring text = TextOf(h);
  bool enabled = Enabled(h);
  bool focused = GetFocus() == h;
  bool pushed = ButtonPushed(h);
  if (type == BS_OWNERDRAW) {
    // The parent draws the whole button and gets the pressed, focus and disabled states as ODS_*
    // flags.
    UINT state = (pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    OwnerDraw(h, p.dc, ODT_BUTTON, 0, state, p.rc, 0);
    return;
  }
  // Check boxes and radio buttons with BS_PUSHLIKE take the push-button path below.
  bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
  // Push buttons ask the parent with WM_CTLCOLORBTN, and all other kinds ask with
  // WM_CTLCOLORSTATIC. Both default to the button face colour.
  HBRUSH bg = ColourBrush(h, p.dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  if (!push) SetTextColor(p.dc, GetSysColor(COLOR_BTNTEXT));
  // A group box leaves its inside alone: the controls it groups show through.
  if (type != BS_GROUPBOX) FillRect(p.dc, &p.rc, bg);
  // This colour overrides any text colour the parent set while answering the colour message.
  SetTextColor(p.dc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  WPARAM imageType = IMAGE_BITMAP;
  LPARAM image = ButtonImage(h, &imageType);
  if (push) {
    RECT r = p.rc;
    // A default push button gets a 1-pixel black frame, and its face is drawn one pixel inside
    // that frame.
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(p.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      InflateRect(&r, -1, -1);
    }
    // A checked push-like check box or radio button is drawn pressed even when the mouse is not
    // holding it.
    LRESULT check = SendMessageW(h, BM_GETCHECK, 0, 0);
    DrawFrameControl(p.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | ((pushed || check) ? DFCS_PUSHED : 0));
    RECT t = r;
    // While the button is held down, the caption or image moves 1 pixel right and down.
    if (pushed) OffsetRect(&t, 1, 1);
    if (image)
      DrawImage(p.dc, image, imageType, t, true, enabled);
    else
      DrawTextW(p.dc, text.c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
      RECT f = r;
      InflateRect(&f, -3, -3);
      DrawFocusRect(p.dc, &f);
    }
    return;
  }
  if (type == BS_GROUPBOX) {
    int lh = LineHeight(h);
    RECT frame = p.rc;
    // The etched frame starts half a line down so that the caption sits across its top edge. For
    // example, a 16-pixel line puts the frame's top at y = 8.
    frame.top += lh / 2;
    DrawEdge(p.dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT t{8, 0, p.rc.right - 8, lh};
      RECT calc = t;
      DrawTextW(p.dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
      // Only measures the caption (DT_CALCRECT). The strip from x = 6 to 2 pixels past the text is
      // then cleared, capped 6 pixels short of the right edge, which erases the frame line behind
      // the caption.
      RECT clear{6, 0, std::min<LONG>(calc.right + 2, p.rc.right - 6), lh};
      FillRect(p.dc, &clear, bg);
      DrawTextW(p.dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    return;
  }
  // Check boxes and radio buttons: the box, then the text beside it.
  const int box = 13;
  bool leftText = (style & BS_LEFTTEXT) != 0;
  // The 13-pixel box is centred vertically, and BS_LEFTTEXT moves it to the right edge. For
  // example, a client 20 pixels high puts its top at 3.
  RECT b{leftText ? p.rc.right - box : 0, (p.rc.bottom - box) / 2, 0, 0};
  b.right = b.left + box;
  b.bottom = b.top + box;
  LRESULT check = SendMessageW(h, BM_GETCHECK, 0, 0);
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  // Radio buttons use the radio glyph. A check box whose value is BST_INDETERMINATE uses the
  // three-state glyph. Any nonzero value, indeterminate included, adds DFCS_CHECKED.
  UINT state = radio ? DFCS_BUTTONRADIO : (check == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK);
  if (check) state |= DFCS_CHECKED;
  if (pushed) state |= DFCS_PUSHED;
  if (!enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(p.dc, &b, DFC_BUTTON, state);
  RECT t = p.rc;
  // The text keeps a 4-pixel gap from the box on whichever side the box is.
  if (leftText)
    t.right = b.left - 4;
  else
    t.left = b.right + 4;
  UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  DrawTextW(p.dc, text.c_str(), -1, &t, fmt);
  if (focused && !text.empty()) {
    RECT calc = t;
    // The caption is measured so that the focus rectangle hugs it. The rectangle is centred
    // vertically like DT_VCENTER text, has 1 pixel to spare on each side, and never passes the
    // client's right edge.
    DrawTextW(p.dc, text.c_str(), -1, &calc, fmt | DT_CALCRECT);
    int hgt = calc.bottom - calc.top;
    RECT f{t.left - 1, (p.rc.bottom - hgt) / 2 - 1, std::min<LONG>(calc.right + 1, p.rc.right), (p.rc.bottom + hgt) / 2 + 1};
    DrawFocusRect(p.dc, &f);
  }
}

// --- statics ---------------------------------------------------------------------------

void PaintStatic(HWND h) {
  Paint p(h);
  DWORD style = StyleOf(h);
  DWORD type = style & SS_TYPEMASK;
  if (type == SS_OWNERDRAW) {
    // An owner-drawn static passes only the disabled state, with item 0 and no item data.
    OwnerDraw(h, p.dc, ODT_STATIC, 0, Enabled(h) ? 0 : ODS_DISABLED, p.rc, 0);
    return;
  }
  // The parent is asked for its colours for every remaining type, but the rectangle and frame
  // types below use fixed system colours instead of its brush.
  HBRUSH bg = ColourBrush(h, p.dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  RECT r = p.rc;
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
      FillRect(p.dc, &r, GetSysColorBrush(type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW));
      return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
      FrameRect(p.dc, &r, GetSysColorBrush(type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW));
      return;
    case SS_ETCHEDHORZ:
      DrawEdge(p.dc, &r, EDGE_ETCHED, BF_TOP);
      return;
    case SS_ETCHEDVERT:
      DrawEdge(p.dc, &r, EDGE_ETCHED, BF_LEFT);
      return;
    case SS_ETCHEDFRAME:
      DrawEdge(p.dc, &r, EDGE_ETCHED, BF_RECT);
      return;
    default:
      break;
  }
  FillRect(p.dc, &r, bg);
  // BF_ADJUST shrinks r to inside the sunken edge, so the image or text below stays off the
  // border.
  if (style & SS_SUNKEN) DrawEdge(p.dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (type == SS_BITMAP || type == SS_ICON) {
    WPARAM kind = type == SS_BITMAP ? IMAGE_BITMAP : IMAGE_ICON;
    // With SS_CENTERIMAGE the image is centred in r; otherwise it is drawn at r's top-left corner.
    DrawImage(p.dc, StaticImage(h, kind), kind, r, (style & SS_CENTERIMAGE) != 0);
    return;
  }
  if (!Enabled(h)) SetTextColor(p.dc, GetSysColor(COLOR_GRAYTEXT));
  // Plain text wraps by default. SS_SIMPLE and SS_LEFTNOWORDWRAP replace the whole format with a
  // single line. SS_CENTERIMAGE and SS_ENDELLIPSIS remove wrapping in favour of a single line.
  // Without SS_NOPREFIX, DrawTextW treats '&' as a mnemonic marker.
  UINT fmt = DT_WORDBREAK;
  if (type == SS_CENTER) fmt |= DT_CENTER;
  if (type == SS_RIGHT) fmt |= DT_RIGHT;
  if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) fmt = DT_SINGLELINE;
  if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  if (style & SS_ENDELLIPSIS) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
  std::wstring text = TextOf(h);
  DrawTextW(p.dc, text.c_str(), -1, &r, fmt);
}

// --- edit fields ----------------------------------------------------------------------

void PaintEdit(HWND h) {
  Paint p(h);
  DWORD style = StyleOf(h);
  // A read-only or disabled field takes the static colours on the button face, like a label.
  bool readOnly = (style & ES_READONLY) || !Enabled(h);
  HBRUSH bg = ColourBrush(h, p.dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, readOnly ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRect(p.dc, &p.rc, bg);
  std::wstring text;
  std::size_t s = 0, e = 0;
  bool focused = false;
  wchar_t password = 0;
  // Without edit state, only the background is painted.
  if (!EditState(h, &text, &s, &e, &focused, &password)) return;
  // Every character becomes the password character, keeping the length, so the caret and selection
  // offsets still index the drawn text.
  if (password) text.assign(text.size(), password);
  if (!Enabled(h)) SetTextColor(p.dc, GetSysColor(COLOR_GRAYTEXT));
  int lh = LineHeight(h);
  // A multi-line field draws only its wrapped text, with no caret or selection.
  if (style & ES_MULTILINE) {
    RECT r = p.rc;
    InflateRect(&r, -2, -1);
    DrawTextW(p.dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    return;
  }
  // Single line: scrolled so that the caret shows.
  std::size_t caret = EditCaret(h);
  int width = p.rc.right - 4;
  int caretX = TextWidth(h, text.substr(0, caret));
  // Scrolls just enough to bring the caret inside the field. For example, a field 100 wide (width
  // 96) with the caret 120 pixels in gives scroll 25, which puts the caret at x = 2 - 25 + 120 =
  // 97.
  int scroll = std::max(0, caretX - width + 1);
  int y = (p.rc.bottom - lh) / 2;
  // ES_CENTER and ES_RIGHT replace the caret scroll with a negative shift that moves the text
  // right. Text wider than the field gets a shift of 0. For example, width 96 and text 40 give x0
  // = 2 + 28 = 30 when centred.
  if (style & ES_CENTER) scroll = -std::max(0, (width - TextWidth(h, text)) / 2);
  if (style & ES_RIGHT) scroll = -std::max(0, width - TextWidth(h, text));
  int x0 = 2 - scroll;
  TextOutW(p.dc, x0, y, text.c_str(), static_cast<int>(text.size()));
  if (focused && s != e) {
    // The selection is filled in the highlight colour, and its text is drawn again over the fill
    // in the highlight text colour at the same position.
    int a = x0 + TextWidth(h, text.substr(0, s)), b = x0 + TextWidth(h, text.substr(0, e));
    RECT sel{a, y, b, y + lh};
    FillRect(p.dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(p.dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    std::wstring part = text.substr(s, e - s);
    TextOutW(p.dc, a, y, part.c_str(), static_cast<int>(part.size()));
  }
  if (focused) {
    // The caret is a 1-pixel-wide bar one line high.
    RECT c{x0 + caretX, y, x0 + caretX + 1, y + lh};
    FillRect(p.dc, &c, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

// --- list boxes -------------------------------------------------------------------------

namespace {
// Draws a row's text with the list box's tab stops (dialog units).
void TabbedText(HDC dc, HWND h, const std::wstring& text, RECT r, const std::vector<int>& stops, bool useTabs) {
  // Without LBS_USETABSTOPS, or without a tab in the text, the row is one plain single line.
  if (!useTabs || text.find(L'\t') == std::wstring::npos) {
    DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  HWND dialog = GetParent(h);
  // The parent's dialog base units convert the tab stops. A non-positive width falls back to
  // DialogBaseUnitsOf(0). One horizontal dialog unit is a quarter of the base width, so base.cx =
  // 8 makes 32 units 64 pixels.
  SIZE base = DialogBaseUnits(dialog);
  if (base.cx <= 0) base = DialogBaseUnitsOf(0);
  auto toPixels = [&](int du) { return du * base.cx / 4; };
  std::size_t start = 0;
  int column = 0;
  int x = r.left;
  for (;;) {
    std::size_t tab = text.find(L'\t', start);
    std::wstring part = text.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
    RECT cell{x, r.top, r.right, r.bottom};
    DrawTextW(dc, part.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (tab == std::wstring::npos) break;
    int next;
    // Tab positions, in order of precedence: no stops means every 32 units; a negative first stop
    // means equal steps of its size; otherwise each column takes its own stop. Past the last stop,
    // the next column starts 4 pixels after this part's text. For example, stops {40,80} with
    // base.cx 6 give columns at left + 60 and left + 120.
    if (stops.empty()) {
      next = r.left + toPixels(32) * (column + 1);
    } else if (stops[0] < 0) {
      next = r.left + toPixels(-stops[0]) * (column + 1);
    } else if (static_cast<std::size_t>(column) < stops.size()) {
      next = r.left + toPixels(stops[static_cast<std::size_t>(column)]);
    } else {
      next = x + TextWidth(h, part) + 4;
    }
    // Each column starts at least 1 pixel right of the previous one, so a stop left of the current
    // text can never move x backwards.
    x = std::max(next, x + 1);
    ++column;
    start = tab + 1;
  }
}
}  // namespace

void PaintListBox(HWND h) {
  Paint p(h);
  DWORD style = StyleOf(h);
  HBRUSH bg = ColourBrush(h, p.dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  FillRect(p.dc, &p.rc, bg);
  int top = 0, caret = 0;
  bool focused = false;
  const std::vector<int>* tabs = nullptr;
  const ListModel* list = ListBoxModel(h, &top, &caret, &focused, &tabs);
  if (!list) return;
  int ih = static_cast<int>(SendMessageW(h, LB_GETITEMHEIGHT, 0, 0));
  bool multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  bool ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  // The parent's text colour is kept here because each row below overwrites the DC's text colour.
  COLORREF text = GetTextColor(p.dc);
  // Rows start at the top index, with row i at (i - top) * item height. Drawing stops at the first
  // row that starts below the client area.
  for (int i = top; i < list->Count(); ++i) {
    RECT r{0, (i - top) * ih, p.rc.right, (i - top + 1) * ih};
    if (r.top >= p.rc.bottom) break;
    // Multiple- and extended-selection lists read each item's own flag; a single-selection list
    // highlights only the current row.
    bool selected = multi ? list->At(i).selected : list->current == i;
    if (ownerDraw) {
      UINT state = (selected ? ODS_SELECTED : 0) | (focused && caret == i ? ODS_FOCUS : 0) | (Enabled(h) ? 0 : ODS_DISABLED);
      OwnerDraw(h, p.dc, ODT_LISTBOX, static_cast<UINT>(i), state, r, static_cast<ULONG_PTR>(list->At(i).data));
      continue;
    }
    if (selected) FillRect(p.dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(p.dc, !Enabled(h) ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT t = r;
    t.left += 2;
    TabbedText(p.dc, h, list->At(i).text, t, *tabs, (style & LBS_USETABSTOPS) != 0);
    if (focused && caret == i) DrawFocusRect(p.dc, &r);
  }
  // An empty owner-drawn list that has the focus still sends item -1 with ODS_FOCUS, so the parent
  // can show a focus cue.
  if (ownerDraw && list->Count() == 0 && focused) {
    RECT r{0, 0, p.rc.right, ih};
    OwnerDraw(h, p.dc, ODT_LISTBOX, static_cast<UINT>(-1), ODS_FOCUS, r, 0);
  }
}

// --- combo boxes ------------------------------------------------------------------------

void PaintComboBox(HWND h) {
  Paint p(h);
  DWORD style = StyleOf(h);
  bool dropped = false, focused = false;
  std::wstring field;
  const ListModel* list = ComboModel(h, &dropped, &focused, &field);
  if (!list) return;
  // A disabled combo has the grey face of a disabled edit field.
  bool enabled = Enabled(h);
  // A disabled combo box never shows the focus.
  focused = focused && enabled;
  HBRUSH bg = ColourBrush(h, p.dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  RECT r = p.rc;
  FillRect(p.dc, &r, bg);
  DrawEdge(p.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  int arrow = GetSystemMetrics(SM_CXVSCROLL);
  // Every style except CBS_SIMPLE gets a drop arrow as wide as a vertical scroll bar, drawn pushed
  // and flat while the list is dropped. The text area shrinks by that width.
  if ((style & CBS_TYPEMASK) != CBS_SIMPLE) {
    RECT a{r.right - arrow, r.top, r.right, r.bottom};
    DrawFrameControl(p.dc, &a, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                                              (enabled ? 0 : DFCS_INACTIVE));
    r.right -= arrow;
  }
  if (ComboEdit(h)) return;  // the edit field paints its text
  RECT f = r;
  InflateRect(&f, -1, -1);
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    int cur = list->current;
    // ODS_COMBOBOXEDIT marks the drawing of the field rather than a list row. With no current row,
    // the item is -1 and the item data is 0.
    UINT state = ODS_COMBOBOXEDIT | (focused && !dropped ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    OwnerDraw(h, p.dc, ODT_COMBOBOX, cur < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(cur), state, f,
              cur < 0 ? 0 : static_cast<ULONG_PTR>(list->At(cur).data));
    return;
  }
  // A focused, closed combo box shows its field text highlighted inside a focus rectangle.
  if (focused && !dropped) {
    FillRect(p.dc, &f, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(p.dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (!enabled) SetTextColor(p.dc, GetSysColor(COLOR_GRAYTEXT));
  RECT t = f;
  t.left += 2;
  DrawTextW(p.dc, field.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (focused && !dropped) DrawFocusRect(p.dc, &f);
}

// --- list views ---------------------------------------------------------------------------

namespace {

// The icon view: each icon with its label centred below it.
void PaintIconView(HWND h, HDC dc, const RECT& client, const ListViewLook& look, bool enabled, bool showSel) {
  int lh = LineHeight(h);
  for (const ListViewLook::Item& it : look.items) {
    RECT all;
    // Items whose icon and label together lie wholly outside the client area are skipped.
    UnionRect(&all, &it.icon, &it.label);
    if (all.right <= client.left || all.left >= client.right || all.bottom <= client.top || all.top >= client.bottom)
      continue;
    bool selected = (it.state & LVIS_SELECTED) != 0 && showSel;
    if (look.normal && it.image >= 0) ImageList_Draw(look.normal, it.image, dc, it.icon.left, it.icon.top, ILD_TRANSPARENT);
    // Without the focus, a shown selection is filled in the button face colour instead of the
    // highlight colour.
    if (selected) FillRect(dc, &it.label, GetSysColorBrush(look.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, !enabled                     ? GetSysColor(COLOR_GRAYTEXT)
                     : selected && look.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : GetSysColor(COLOR_WINDOWTEXT));
    for (std::size_t k = 0; k < it.lines.size(); ++k) {
      // Each wrapped label line takes one line height, starting 1 pixel below the label's top.
      RECT line{it.label.left, it.label.top + 1 + static_cast<int>(k) * lh, it.label.right,
                it.label.top + 1 + static_cast<int>(k + 1) * lh};
      DrawTextW(dc, it.lines[k].c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (look.focused && (it.state & LVIS_FOCUSED)) DrawFocusRect(dc, &it.label);
  }
}

}  // namespace

void PaintListView(HWND h) {
  Paint p(h);
  DWORD style = StyleOf(h);
  bool enabled = Enabled(h);
  // A disabled list view is grey, its texts too.
  FillRect(p.dc, &p.rc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  ListViewLook look;
  // The background is already filled, so a list view without a look stays blank.
  if (!ListViewLookOf(h, &look)) return;
  bool focused = look.focused && enabled;
  // Storing the combined flag makes a disabled list view count as unfocused in the icon painter as
  // well.
  look.focused = focused;
  if (look.iconView) {
    PaintIconView(h, p.dc, p.rc, look, enabled, focused || (style & LVS_SHOWSELALWAYS));
    return;
  }
  std::vector<std::wstring>& headers = look.headers;
  std::vector<int>& widths = look.widths;
  std::vector<int>& fmts = look.fmts;
  int top = look.top, rh = look.rowHeight, hh = look.headerHeight;
  DWORD ex = look.exStyle;
  HIMAGELIST small = look.small;
  // A list view without columns gets one left-aligned column as wide as the client area, which
  // shows the item texts.
  if (headers.empty()) {  // the list views without columns show the item texts
    headers.push_back(L"");
    widths.push_back(p.rc.right);
    fmts.push_back(LVCFMT_LEFT);
  }
  auto align = [](int fmt) { return fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT; };
  // Rows and header are scrolled together: column c starts at its offset
  // less the scroll.
  const int x0 = -look.scrollX;
  int total = 0;
  for (int w : widths) total += w;
  // Rows.
  int iw = 0, ihgt = 0;
  if (small) ImageList_GetIconSize(small, &iw, &ihgt);
  for (std::size_t i = static_cast<std::size_t>(std::max(0, top)); i < look.items.size(); ++i) {
    const ListViewLook::Item& item = look.items[i];
    // Rows start below the header. For example, header 20, row height 17, top 3 and item 5 give y
    // = 20 + 2 * 17 = 54.
    int y = hh + static_cast<int>(i - static_cast<std::size_t>(top)) * rh;
    if (y >= p.rc.bottom) break;
    bool selected = (item.state & LVIS_SELECTED) != 0;
    bool showSel = selected && (focused || (style & LVS_SHOWSELALWAYS));
    int x = x0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      RECT cell{x, y, x + widths[c], y + rh};
      x += widths[c];
      // Cells wholly off-screen are skipped, but x has already advanced, so the later columns keep
      // their places.
      if (cell.right <= 0 || cell.left >= p.rc.right) continue;
      std::wstring text = c < item.texts.size() ? item.texts[c] : L"";
      RECT t = cell;
      t.left += 6;
      t.right -= 6;
      // The first column draws the small icon 2 pixels in, centred vertically, and moves its text
      // to 4 pixels past the icon's width.
      if (c == 0 && small && item.image >= 0) {
        ImageList_Draw(small, item.image, p.dc, cell.left + 2, y + (rh - ihgt) / 2, ILD_TRANSPARENT);
        t.left = cell.left + iw + 4;
      }
      bool highlight = showSel && (c == 0 || (ex & LVS_EX_FULLROWSELECT));
      if (highlight) {
        RECT hl = cell;
        // Without full-row selection, only the first column's text is highlighted, from 2 pixels
        // before it to 4 pixels past its width and no farther than the cell. With full-row
        // selection, the first column's fill starts at the same point and runs to the cell's edge,
        // while the other columns fill whole cells.
        if (c == 0 && !(ex & LVS_EX_FULLROWSELECT)) {
          hl.left = t.left - 2;
          hl.right = std::min<LONG>(cell.right, t.left + TextWidth(h, text) + 4);
        } else if (c == 0) {
          hl.left = t.left - 2;
        }
        FillRect(p.dc, &hl, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      }
      SetTextColor(p.dc, !enabled                 ? GetSysColor(COLOR_GRAYTEXT)
                         : highlight && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : GetSysColor(COLOR_WINDOWTEXT));
      DrawTextW(p.dc, text.c_str(), -1, &t, align(fmts[c]) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (focused && (item.state & LVIS_FOCUSED)) {
      // The focus rectangle spans all columns in full-row mode and only the first column
      // otherwise.
      RECT f{x0, y, x0 + ((ex & LVS_EX_FULLROWSELECT) ? total : (widths.empty() ? 0 : widths[0])), y + rh};
      DrawFocusRect(p.dc, &f);
    }
  }
  if (ex & LVS_EX_GRIDLINES) {
    HBRUSH line = GetSysColorBrush(COLOR_BTNFACE);
    // Grid lines take the last pixel row of each row and the last pixel column of each column, and
    // the horizontal lines continue down to the client's bottom, below the last item too.
    for (int y = hh + rh - 1; y < p.rc.bottom; y += rh) {
      RECT l{x0, y, x0 + total, y + 1};
      FillRect(p.dc, &l, line);
    }
    int x = x0;
    for (int w : widths) {
      x += w;
      RECT l{x - 1, hh, x, p.rc.bottom};
      FillRect(p.dc, &l, line);
    }
  }
  // The header.
  if (hh > 0) {
    int x = x0;
    SetTextColor(p.dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (std::size_t c = 0; c < headers.size(); ++c) {
      RECT cell{x, 0, x + widths[c], hh};
      x += widths[c];
      if (cell.right <= 0 || cell.left >= p.rc.right) continue;
      DrawEdge(p.dc, &cell, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      RECT t = cell;
      InflateRect(&t, -6, 0);
      DrawTextW(p.dc, headers[c].c_str(), -1, &t, align(fmts[c]) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    if (x < p.rc.right) {
      RECT rest{x, 0, p.rc.right, hh};
      DrawEdge(p.dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
  }
}

// --- tab controls -----------------------------------------------------------------------------

void PaintTabControl(HWND h) {
  Paint p(h);
  HBRUSH bg = ColourBrush(h, p.dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  FillRect(p.dc, &p.rc, bg);
  std::vector<std::wstring> texts;
  int current = -1;
  bool focused = false;
  if (!TabPaintData(h, &texts, &current, &focused)) return;
  int row = TabRowHeight(h);
  // The raised body begins 2 pixels below the tab row.
  RECT body{0, row + 2, p.rc.right, p.rc.bottom};
  DrawEdge(p.dc, &body, EDGE_RAISED, BF_RECT);
  SetTextColor(p.dc, GetSysColor(Enabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
    RECT r = TabRect(h, i);
    // Each tab reaches 1 pixel lower. The current tab grows by 2 pixels on each side, 2 pixels
    // upward and 1 more pixel downward, so it stands out from its neighbours. Tabs are painted in
    // index order, so a later tab paints over any overlap.
    r.bottom += 1;
    if (i == current) {
      InflateRect(&r, 2, 0);
      r.top -= 2;
      r.bottom += 1;
    }
    RECT fill = r;
    InflateRect(&fill, -1, 0);
    fill.top += 1;
    FillRect(p.dc, &fill, GetSysColorBrush(COLOR_BTNFACE));
    // No bottom edge is drawn, leaving each tab open towards the body.
    DrawEdge(p.dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    RECT t = r;
    DrawTextW(p.dc, texts[static_cast<std::size_t>(i)].c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (i == current && focused) {
      RECT f = r;
      InflateRect(&f, -3, -3);
      DrawFocusRect(p.dc, &f);
    }
  }
}

}  // namespace win::detail
