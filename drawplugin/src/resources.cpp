// The drawing plug-in's resources: the specification dialog (177), the data
// view (175), their two-language strings and the logo bitmap (111).
#include "drawplugin/resources.h"

#include <cstdint>
#include <vector>

#include "drawplugin/specdlg.h"
#include "win/bmp.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/resources.h"

using namespace specdlg;

namespace {

using win::VisibleItem;

win::DialogTemplate SpecDialogTemplate() {
  win::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 355;
  t.cy = 277;
  // A blank caption; ApplyCaptions sets the title once the dialog is open.
  t.caption = L" ";
  t.fontFace = L"Arial";
  t.fontPoints = 9;
  // The Korean captions of the groups and buttons show until ApplyCaptions replaces them from the
  // bilingual strings.
  const DWORD tab = WS_TABSTOP;
  t.items = {
      VisibleItem(L"BUTTON", L"작도상태", kSlideGroup, BS_GROUPBOX, 5, 5, 89, 103),
      VisibleItem(L"BUTTON", L"", kSlideButton, BS_OWNERDRAW | tab, 11, 16, 76, 72),
      VisibleItem(L"COMBOBOX", L"", kViewCombo, CBS_DROPDOWNLIST | tab, 11, 90, 76, 71),
      VisibleItem(L"STATIC", L"", kPartCode, SS_CENTER, 2, 111, 97, 10),
      VisibleItem(L"BUTTON", L"", kSizeGroup, BS_GROUPBOX, 98, 5, 103, 134),
      VisibleItem(L"STATIC", L"", kSpecText, SS_LEFT, 102, 14, 95, 12),
      VisibleItem(L"LISTBOX", L"", kSizeList,
                  LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | tab, 102, 26, 95, 56),
      VisibleItem(L"STATIC", L"", kNote, SS_LEFT, 102, 84, 82, 8),
      VisibleItem(L"STATIC", L"", kIdInsideLabelL, SS_RIGHT, 102, 95, 25, 8),
      VisibleItem(L"COMBOBOX", L"", kIdBoreComboL, CBS_DROPDOWN | tab, 130, 93, 56, 30),
      VisibleItem(L"STATIC", L"", kIdInsideLabelR, SS_RIGHT, 102, 108, 26, 8),
      VisibleItem(L"COMBOBOX", L"", kIdBoreComboR, CBS_DROPDOWN | tab, 130, 106, 54, 30),
      VisibleItem(L"BUTTON", L"", kIdBoltCheck, BS_AUTOCHECKBOX | tab, 102, 120, 84, 10),
      VisibleItem(L"BUTTON", L"데이터보기 ", kDataViewButton, BS_PUSHBUTTON | tab, 102, 131, 79, 14),
      VisibleItem(L"BUTTON", L"사양설정", kCodeGroup, BS_GROUPBOX, 5, 150, 202, 47),
      VisibleItem(L"STATIC", L"Code No :", kCodeLabel, SS_RIGHT, 10, 163, 40, 8),
      VisibleItem(L"EDIT", L"", kCodeEdit, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | tab, 54, 160, 127, 14),
      VisibleItem(L"STATIC", L"", kTicker, SS_SUNKEN | SS_NOTIFY, 10, 179, 128, 12),
      VisibleItem(L"BUTTON", L"공급사 ", kSupplierButton, BS_PUSHBUTTON | tab, 144, 178, 37, 14),
      VisibleItem(L"BUTTON", L"작도옵션", kDrawGroup, BS_GROUPBOX, 5, 200, 223, 31),
      VisibleItem(L"BUTTON", L"", kAngleCheck, BS_AUTOCHECKBOX | tab, 11, 214, 10, 8),
      VisibleItem(L"BUTTON", L"각도 <", kAnglePick, BS_PUSHBUTTON | tab, 24, 211, 43, 14),
      VisibleItem(L"EDIT", L"", kAngleEdit, ES_AUTOHSCROLL | WS_BORDER | tab, 70, 211, 55, 14),
      VisibleItem(L"BUTTON", L"옵션설정", kOptionButton, BS_PUSHBUTTON | tab, 128, 211, 55, 14),
      VisibleItem(L"BUTTON", L"확인", IDOK, BS_DEFPUSHBUTTON | tab, 305, 8, 45, 14),
      VisibleItem(L"BUTTON", L"취소", IDCANCEL, BS_PUSHBUTTON | tab, 305, 25, 45, 14),
      VisibleItem(L"BUTTON", L"작도취소", kExitButton, BS_PUSHBUTTON | tab, 305, 42, 45, 14),
      VisibleItem(L"STATIC", L"", kLogo, SS_BITMAP | SS_CENTERIMAGE, 5, 257, 345, 15),
  };
  // The last item is the logo static; "#111" names bitmap resource 111 in the number form an
  // SS_BITMAP static loads. An item added after the logo would receive this text instead.
  t.items.back().text = L"#111";
  return t;
}

// A resizable tool window. Its owner-drawn button carries the same id, kSlideButton, as the
// specification dialog's slide button.
win::DialogTemplate DataViewTemplate() {
  win::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  t.exStyle = WS_EX_TOOLWINDOW;
  t.cx = 342;
  t.cy = 123;
  t.caption = L" Data View";
  t.fontFace = L"Arial";
  t.fontPoints = 9;
  t.items = {
      VisibleItem(L"SysListView32", L"", kDataList,
                  LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                  125, 7, 212, 89),
      VisibleItem(L"BUTTON", L"확인", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 177, 102, 50, 14),
      VisibleItem(L"BUTTON", L"취소", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 230, 102, 50, 14),
      VisibleItem(L"BUTTON", L"Button1", kSlideButton, BS_OWNERDRAW, 7, 7, 116, 109),
  };
  return t;
}

// The logo: a band shading from deep blue to teal, with an orange rule
// along its lower edge, as a 24-bit BMP file.
std::vector<BYTE> LogoBitmap() {
  // x runs 0..559, so t runs 0..1: the first column is RGB(10, 40, 110) and the last is RGB(20,
  // 140, 150). Rows 21 to 23 take the orange.
  const int w = 560, h = 24;
  return win::EncodeBmp24(w, h, [&](int x, int y) -> COLORREF {
    if (y >= h - 3) return RGB(240, 140, 30);
    const double t = static_cast<double>(x) / (w - 1);
    return RGB(static_cast<int>(10 + 10 * t), static_cast<int>(40 + 100 * t), static_cast<int>(110 + 40 * t));
  });
}

win::ModuleResources Resources() {
  win::ModuleResources r;
  r.dialogs[kDialog] = SpecDialogTemplate();
  r.dialogs[kDataViewDialog] = DataViewTemplate();
  // The numbers are the ids LoadBilingualString is given. Each text holds a Korean and an English
  // caption separated by a comma, and BilingualPart picks one of them.
  r.strings = {
      {1, L"작도상태,State"},        {3, L"사양설정,Specification"}, {4, L"작도옵션,Draw Option"},
      {5, L"옵션설정,Option"},       {6, L"각도 <,Angle <"},         {11, L"볼트작도,Draw Bolt"},
      {12, L"내경(L):,Inside(L):"},  {13, L"내경(R):,Inside(R):"},   {21, L"데이터보기 ,Data View"},
      {26, L"공급사 ,Supplier"},      {28, L"호칭번호 ,Nominal Size"}, {34, L"확 인,OK"},
      {35, L"취 소,Cancel"},          {43, L"확인,OK"},                {44, L"취소,Cancel"},
      {45, L"작도취소,Exit"},
  };
  // The bitmap is generated here as BMP bytes rather than read from a file.
  r.bitmaps[kLogoBitmap] = LogoBitmap();
  return r;
}

}  // namespace

void RegisterDrawPluginResources() {
  // A function-local static: the registration is built once, on the first call. Each later call,
  // one per dialog constructor, does nothing more.
  static const win::ResourceRegistration registration(&registration, Resources());
}
