// The module's resources as data: dialog templates (dialog units), the
// string table and the colour swatch strip.
#include "cmdwindow/resources.h"

#include "cmdwindow/frame.h"
#include "cmdwindow/mainwnd.h"
#include "win/bmp.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/resources.h"

namespace {

using win::DialogTemplate;

constexpr DWORD kVisible = WS_VISIBLE;
// Every check box below is visible, a tab stop, and toggles itself on a click.
constexpr DWORD kCheck = kVisible | WS_TABSTOP | BS_AUTOCHECKBOX;

using win::VisibleItem;

// A resizable tool window, 120 by 220 dialog units, with no caption text. The icon list fills the
// top 190 units, the check box sits at 195, and the sunken status line runs from 207 to 218.
DialogTemplate CommandWindowTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
  t.exStyle = WS_EX_TOOLWINDOW;
  t.cx = 120;
  t.cy = 220;
  t.items = {
      VisibleItem(L"SysListView32", L"", IDC_CMDWINDOW_LIST,
                  WS_TABSTOP | WS_BORDER | LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 2, 2,
                  116, 190),
      VisibleItem(L"BUTTON", L"English", IDC_CMDWINDOW_ENGLISH, WS_TABSTOP | BS_AUTOCHECKBOX, 4, 195, 60, 10),
      VisibleItem(L"STATIC", L"", IDC_CMDWINDOW_STATUS, SS_LEFTNOWORDWRAP | SS_SUNKEN, 2, 207, 116, 11),
  };
  return t;
}

// A fixed-frame dialog of two group boxes side by side, at x 9 and 125, each 109 units wide. The
// left one holds the drawing toggles; the right one holds the angle, coordinate, specification and
// language controls.
DialogTemplate DrawOptionTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.exStyle = WS_EX_TOOLWINDOW;
  t.cx = 244;
  t.cy = 150;
  t.caption = L"Draw Option";
  // WS_GROUP starts a new group at Center Line, Same State, Model Disp and OK. The auto radio
  // buttons 1074 and 1075 therefore form one group, where only one stays checked and the arrow
  // keys move between them.
  t.items = {
      VisibleItem(L"BUTTON", L"", -1, BS_GROUPBOX, 9, 7, 109, 113),
      VisibleItem(L"BUTTON", L"", -1, BS_GROUPBOX, 125, 7, 109, 113),
      VisibleItem(L"BUTTON", L"Center Line", 1001, kCheck | WS_GROUP, 17, 17, 91, 10),
      VisibleItem(L"BUTTON", L"Mult Draw", 1002, kCheck, 17, 31, 91, 10),
      VisibleItem(L"BUTTON", L"Same State", 1074, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 31, 46, 77, 10),
      VisibleItem(L"BUTTON", L"Next State", 1075, BS_AUTORADIOBUTTON, 31, 60, 77, 10),
      VisibleItem(L"BUTTON", L"Model Disp", 1003, kCheck | WS_GROUP, 17, 76, 91, 10),
      VisibleItem(L"BUTTON", L"Polyline Draw", 1004, kCheck, 17, 89, 91, 10),
      VisibleItem(L"BUTTON", L"Group", 1006, kCheck, 17, 102, 91, 10),
      VisibleItem(L"BUTTON", L"Draw Angle", 1028, kCheck, 131, 17, 92, 10),
      VisibleItem(L"EDIT", L"", 1037, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 143, 31, 79, 13),
      VisibleItem(L"BUTTON", L"Increment Angle", 1039, kCheck | WS_DISABLED, 131, 46, 92, 10),
      VisibleItem(L"COMBOBOX", L"", 1040, WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 143, 60, 79, 89),
      VisibleItem(L"BUTTON", L"Coordinates", 1038, kCheck, 131, 76, 92, 10),
      VisibleItem(L"BUTTON", L"Specification", 1041, kCheck, 131, 89, 92, 10),
      VisibleItem(L"BUTTON", L"English", 1014, kCheck, 131, 102, 92, 10),
      VisibleItem(L"BUTTON", L"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 70, 129, 50, 14),
      VisibleItem(L"BUTTON", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 124, 129, 50, 14),
  };
  return t;
}

// Three rows, one per group box captioned CENTER, THIN and HIDDEN. Each row has an edit, a colour
// list, a linetype list and a "..." button; OK and Cancel sit below.
DialogTemplate LayerOptionTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.exStyle = WS_EX_TOOLWINDOW;
  t.cx = 243;
  t.cy = 139;
  t.caption = L"Layer Option";
  // The colour lists are owner-drawn with fixed item height and no strings. The linetype lists
  // keep strings, and only the CENTER and THIN ones add CBS_SORT.
  const DWORD colour = WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
  const DWORD linetype = WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
  const DWORD edit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
  // The combo heights of 105 and 125 are the heights with the list dropped, not the closed
  // control.
  t.items = {
      VisibleItem(L"BUTTON", L"CENTER", 1115, BS_GROUPBOX, 7, 7, 229, 30),
      VisibleItem(L"EDIT", L"", 1035, edit | WS_GROUP, 13, 17, 59, 13),
      VisibleItem(L"COMBOBOX", L"", 1042, colour, 76, 17, 59, 105),
      VisibleItem(L"COMBOBOX", L"", 1043, linetype | CBS_SORT, 137, 17, 71, 125),
      VisibleItem(L"BUTTON", L"...", 1055, button, 211, 17, 17, 14),
      VisibleItem(L"BUTTON", L"THIN", 1116, BS_GROUPBOX, 7, 42, 229, 28),
      VisibleItem(L"EDIT", L"", 1036, edit, 13, 51, 59, 13),
      VisibleItem(L"COMBOBOX", L"", 1044, colour, 76, 51, 59, 105),
      VisibleItem(L"COMBOBOX", L"", 1045, linetype | CBS_SORT, 139, 51, 69, 125),
      VisibleItem(L"BUTTON", L"...", 1056, button, 211, 51, 17, 14),
      VisibleItem(L"BUTTON", L"HIDDEN", 1117, BS_GROUPBOX, 7, 75, 229, 28),
      VisibleItem(L"EDIT", L"", 1046, edit, 13, 86, 59, 13),
      VisibleItem(L"COMBOBOX", L"", 1047, colour, 76, 86, 59, 105),
      VisibleItem(L"COMBOBOX", L"", 1051, linetype, 139, 86, 69, 125),
      VisibleItem(L"BUTTON", L"...", 1057, button, 211, 86, 17, 14),
      VisibleItem(L"BUTTON", L"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 69, 118, 50, 14),
      VisibleItem(L"BUTTON", L"Cancel", IDCANCEL, button, 125, 118, 50, 14),
  };
  return t;
}

// The only template here without WS_EX_TOOLWINDOW: a report-view list over two buttons.
DialogTemplate LinetypeTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 289;
  t.cy = 151;
  t.caption = L"Select Linetype";
  t.items = {
      VisibleItem(L"SysListView32", L"", 1012,
                  WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 7, 7, 275, 115),
      VisibleItem(L"BUTTON", L"확인", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 130, 43, 14),
      VisibleItem(L"BUTTON", L"취소", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 146, 130, 43, 14),
  };
  return t;
}

// The lambda runs at once, so the module's resource set is built during static initialisation and
// passed to the registration together with the object's own address.
const win::ResourceRegistration kResources(&kResources, [] {
  win::ModuleResources r;
  r.dialogs[IDD_CMDWINDOW] = CommandWindowTemplate();
  r.dialogs[IDD_DRAW_OPTION] = DrawOptionTemplate();
  r.dialogs[IDD_LAYER_OPTION] = LayerOptionTemplate();
  r.dialogs[IDD_LINETYPE] = LinetypeTemplate();
  r.strings[IDS_CMDWINDOW_NOTICE] = NoticeText();
  r.bitmaps[IDB_SWATCHES] = SwatchStripBitmap();
  return r;
}());

}  // namespace

// Defined beside the resources, so that every user of the module's handle
// links the registration in.
HINSTANCE CommandWindowModule() { return kResources.Module(); }

// The text registered under IDS_CMDWINDOW_NOTICE.
std::wstring NoticeText() {
  return L"Pardovane Draw SYSTEM - coupling parts. (c) Ostrelind. Licensed to the registered user of this "
         L"installation; copying or redistribution needs the maker's written consent.";
}

std::vector<BYTE> SwatchStripBitmap() {
  // Twelve square images of 12 pixels side by side make a strip 144 pixels wide and 12 high.
  constexpr int kSide = 12, kCount = 12, kWidth = kSide * kCount;
  struct Rgb {
    BYTE r, g, b;
  };
  // Colours 1 to 6 of the colour index.
  const Rgb plain[6] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
  const Rgb palette[4] = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {255, 200, 0}};
  auto pixel = [&](int x, int y) -> Rgb {
    // For pixel x 90, y 3: image 7, px 6, py 3. That is the top-right quadrant, palette[1].
    const int image = x / kSide, px = x % kSide, py = y % kSide;  // py from the top
    // Images 0 to 7 get a one-pixel grey frame, and images 8 to 11 do not.
    const bool border = px == 0 || py == 0 || px == kSide - 1 || py == kSide - 1;
    if (image < 6) return border ? Rgb{64, 64, 64} : plain[image];
    // Pixels above the diagonal (px greater than py) are near-white; pixels on and below it are
    // black.
    if (image == 6) return border ? Rgb{64, 64, 64} : (px > py ? Rgb{255, 255, 254} : Rgb{0, 0, 0});
    if (image == 7) {
      if (border) return Rgb{64, 64, 64};
      // The quadrant index adds 1 for the right half and 2 for the bottom half.
      return palette[(px < kSide / 2 ? 0 : 1) + (py < kSide / 2 ? 0 : 2)];
    }
    // Images 8 to 11 are plain white.
    return Rgb{255, 255, 255};
  };
  // The callback supplies each pixel's colour, packed by RGB into a COLORREF.
  return win::EncodeBmp24(kWidth, kSide, [&](int x, int y) -> COLORREF {
    const Rgb c = pixel(x, y);
    return RGB(c.r, c.g, c.b);
  });
}
