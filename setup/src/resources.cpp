// The setup program's dialog templates and icon.
#include "resource_ids.h"
#include "setup_dialog.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/resources.h"

namespace setup {
namespace {

// The font face shared by the main dialog and every page.
constexpr wchar_t kFont[] = L"돋움";

using win::VisibleItem;

// The main dialog holds OK, Cancel and the tab control that the pages are laid over. Sizes are in
// dialog units.
win::DialogTemplate MainDialog() {
  win::DialogTemplate t;
  t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  t.cx = 247;
  t.cy = 200;
  t.caption = L"Setup for AutoCAD";
  t.fontFace = kFont;
  t.fontPoints = 9;
  t.items = {
      VisibleItem(L"BUTTON", L"확인", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 138, 179, 50, 14),
      VisibleItem(L"BUTTON", L"취소", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 190, 179, 50, 14),
      VisibleItem(WC_TABCONTROLW, L"", kTabControl, WS_TABSTOP, 7, 7, 233, 169),
  };
  return t;
}

// One release page: what the release is called in its texts, with the
// particles that follow it.
struct PageText {
  // Release index 1..9. It picks the page's dialog id from kPageDialogs.
  int release;
  const wchar_t* name;        // "AutoCAD 2004"
  const wchar_t* subject;     // "가" / "이" after the name, or "" (and then
                              // the line reads "... 있으면, ...를  선택")
  const wchar_t* object;      // "를" / "을"
};
// Holds one entry per release. Dialog ids come from each entry's release field, not from its
// position.
const PageText kPageTexts[kReleaseCount] = {
    {1, L"AutoCAD R14", L"가", L"를"},   {2, L"AutoCAD 2000/2000i/2002", L"가", L"를"},
    {3, L"AutoCAD 2004", L"가", L"를"},  {4, L"AutoCAD 2005", L"가", L"를"},
    {5, L"AutoCAD 2006", L"이", L"을"},  {6, L"AutoCAD 2007", L"이", L"을"},
    {7, L"AutoCAD 2008", L"이", L"을"},  {8, L"AutoCAD 2009", L"가", L"를"},
    {9, L"AutoCAD 2010", L"", L"을"},
};

win::DialogTemplate PageDialog(const PageText& p) {
  int id = kPageDialogs[p.release - 1];
  win::DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  // Pages 132 and 143 are 220 units wide and the others 222. The list box widths below follow the
  // same split, at 205 and 208.
  t.cx = (id == 132 || id == 143) ? 220 : 222;
  t.cy = 150;
  t.fontFace = kFont;
  t.fontPoints = 9;
  std::wstring name = p.name;
  std::wstring first = L"%AppDisplayName% 설정을 레지스트리 내용에 추가합니다. \n";
  // An empty subject particle selects the second wording. In the table, only release 9 has one.
  if (*p.subject)
    first += name + p.subject + L" 여러개 설치되어 있으면, 설정할 AutoCAD를 다중으로 선택할 수 있습니다.";
  else
    first += name + L" 설치되어 있으면, 설정할 AutoCAD를  선택할 수 있습니다.";
  std::wstring second = L"시스템에서 찾은 " + name + p.object + L" 표시합니다. \n설정할 AutoCAD를 선택하세요.";
  short listWidth = id == 129 ? 208 : (id == 132 || id == 143) ? 205 : 208;
  // Pages 129, 132 and 143 get a list 53 units high; the others get 60.
  short listHeight = (id == 129 || id == 132 || id == 143) ? 53 : 60;
  // LBS_NOTIFY makes the list send the selection-change notification that each page passes on to
  // the main dialog. LBS_MULTIPLESEL lets several installations be ticked.
  t.items = {
      VisibleItem(L"STATIC", first.c_str(), IDC_STATIC, SS_LEFT, 7, 7, 208, 32),
      VisibleItem(L"STATIC", second.c_str(), IDC_STATIC, SS_LEFT, 7, 43, 208, 22),
      VisibleItem(L"STATIC", L"설정할 AutoCAD 선택 :", IDC_STATIC, SS_LEFT, 7, 68, 208, 9),
      VisibleItem(L"LISTBOX", L"", kInstallationList,
                  LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 80, listWidth,
                  listHeight),
  };
  return t;
}

win::ModuleResources Resources() {
  win::ModuleResources r;
  r.dialogs[kDialogMain] = MainDialog();
  // Each page template is stored under its release's dialog id, so kPageDialogs needs nine
  // distinct ids for all pages to survive.
  for (const PageText& p : kPageTexts) r.dialogs[kPageDialogs[p.release - 1]] = PageDialog(p);
  return r;
}

// Registered for the module that holds this object: the setup program.
const win::ResourceRegistration kSetupResources(&kSetupResources, Resources());

}  // namespace

// RunSetup hands this module to AfxSetResourceHandle before any dialog is created.
HINSTANCE SetupResourceModule() { return kSetupResources.Module(); }

}  // namespace setup
