// A plug-in for the host tests of the dialog building blocks. Its command
// CTRLSDEMO opens a resizable dialog with a ticker (1001), a font static
// (1002), an edit control with a font of its own (1003) and OK, laid out by
// the grid of group "demo" in section "DEMO" of CTRLSDEMO.LAY beside the
// module file. Closing it prints the edit's text.
#include <string>

#include "cad/aced.h"
#include "cad/ads.h"
#include "cad/rxapp.h"
#include "drawplugin/fontcontrols.h"
#include "drawplugin/layout.h"
#include "drawplugin/ticker.h"
#include "frame/dialog.h"
#include "win/codepage.h"
#include "win/module.h"
#include "win/resources.h"

namespace {

// Resource id of the dialog template registered below. The control ids 1001 to 1003 are used only
// to subclass the controls. The grid knows the controls solely by the names given to
// RegisterControl in OnInitDialog.
constexpr UINT kDemoDialog = 100;
constexpr int kTicker = 1001;
constexpr int kLabel = 1002;
constexpr int kEdit = 1003;

// Builds the module's resources once, at static initialisation, with one dialog keyed by
// kDemoDialog. The registration's own address lies inside this module, and LayoutFilePath uses
// that address to find the module file.
const win::ResourceRegistration kResources(&kResources, [] {
  win::ModuleResources r;
  win::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
  t.cx = 230;
  t.cy = 80;
  t.caption = L"컨트롤 견본 Controls";
  t.fontFace = L"MS Shell Dlg";
  t.fontPoints = 9;
  t.items = {
      {L"STATIC", L"", kTicker, WS_VISIBLE, 0, 7, 7, 216, 14},
      {L"STATIC", L"견본 글꼴 Sample & font", kLabel, WS_VISIBLE, 0, 7, 25, 216, 16},
      {L"EDIT", L"편집 Edit", kEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 7, 46, 150, 14},
      {L"BUTTON", L"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 166, 46, 57, 14},
  };
  r.dialogs[kDemoDialog] = t;
  return r;
}());

// Keeps the module path up to and including its last backslash and appends the layout file name.
// For example, a module at D:\\p\\demo.arx gives D:\\p\\CTRLSDEMO.LAY. The result is converted to
// code page 949, the narrow string that LoadLayoutSection takes.
std::string LayoutFilePath() {
  wchar_t path[1024] = {};
  GetModuleFileNameW(win::ModuleFromAddress(&kResources), path, 1024);
  std::wstring p = path;
  p = p.substr(0, p.find_last_of(L'\\') + 1) + L"CTRLSDEMO.LAY";
  return win::WideToCp949(p);
}

class CDemoDialog : public CDialog {
 public:
  CDemoDialog() : CDialog(kDemoDialog) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ticker_.SubclassDlgItem(kTicker, this);
    label_.SubclassDlgItem(kLabel, this);
    edit_.SubclassDlgItem(kEdit, this);

    LayoutReader reader;
    LayoutSection section;
    // The grid is filled from the file's group "demo". Relayout runs at once, so the controls take
    // their grid places before the dialog is first shown.
    LoadLayoutSection(reader, section, LayoutFilePath(), "DEMO");
    grid_.RegisterControl("ticker", ticker_.m_hWnd);
    grid_.RegisterControl("label", label_.m_hWnd);
    grid_.RegisterControl("edit", edit_.m_hWnd);
    grid_.RegisterControl("ok", ::GetDlgItem(m_hWnd, IDOK));
    grid_.SetTable(section.Group("demo"));
    Relayout();

    label_.SetFontStyle(L"Arial", 18, RGB(0, 0, 160), kFontStaticBold | kFontStaticCentre);
    edit_.SetStyle(1, 0, 0, 1);
    edit_.SetHeight(16);
    edit_.SetFace(L"Times New Roman", TRUE);

    // The ticker is stopped while its text and double-click link behaviour are set, then started
    // again.
    ticker_.Stop();
    ticker_.SetTickerText(
        L"<FONT:Arial,18,GOLD>QixWyn <FONT:굴림,16,WHITE>커플링 공급사 "
        L"<FONT:Arial,16,DEEPSKYBLUE>couplings from stock<URL:https://example.com/couplings>");
    ticker_.linkOnDoubleClick = true;
    ticker_.Start();
    return TRUE;
  }

  void OnOK() override {
    std::wstring text;
    edit_.GetWindowText(text);
    acutPrintf(L"\nEdit: %s", text.c_str());
    CDialog::OnOK();
  }

  // A minimised window reports an empty client area. Laying out to it would collapse every
  // control, so that case is skipped.
  void OnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED) Relayout();
  }

 private:
  void Relayout() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The client rectangle starts at 0,0, so right and bottom are its width and height.
    grid_.ApplyLayout(client.right, client.bottom, 0, 0, 1);
  }

  CTicker ticker_;
  CFontStatic label_;
  CExEdit edit_;
  LayoutGrid grid_;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoDialog, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void DemoCommand() {
  CDemoDialog dialog;
  dialog.DoModal();
}

}  // namespace

// Loading the application registers the modal command CTRLSDEMO in its own group. Unloading
// removes the whole group by that same group name.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
  switch (msg) {
    case AcRx::kInitAppMsg:
      acrxDynamicLinker->unlockApplication(appId);
      acrxDynamicLinker->registerAppMDIAware(appId);
      acedRegCmds->addCommand(L"CTRLSDEMO_GROUP", L"CTRLSDEMO", L"CTRLSDEMO", ACRX_CMD_MODAL,
                              DemoCommand);
      break;
    case AcRx::kUnloadAppMsg:
      acedRegCmds->removeGroup(L"CTRLSDEMO_GROUP");
      break;
    default:
      break;
  }
  return AcRx::kRetOK;
}
