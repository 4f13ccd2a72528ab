/*
 * Runs the setup program's interface. RunSetup reads the command line, checks that the registry
 * loaded and that some host release key exists, then shows CZelSetupDlg modally. Its OnInitDialog
 * creates one CTapPageReg for each release that has both its plug-in file and its release key.
 * Each page adds its own tab, storing a pointer to itself in the tab item so the main dialog can
 * find it again, and fills its list from the registry. Selection changes on a page are resent to
 * the main dialog, which enables OK while anything is ticked. OnOK then applies the registry edits
 * to each ticked installation, stopping at the first error.
 */
#include "setup_dialog.h"

#include "frame/ddx.h"
#include "messages.h"
#include "product.h"
#include "regkey.h"
#include "resource_ids.h"
#include "win/codepage.h"
#include "win/registry_file.h"
#include "win/resources.h"
#include "win/textcase.h"

namespace setup {


namespace {

// Tab titles, indexed by release - 1 like the other per-release tables.
const char* const kTitles[kReleaseCount] = {"ACAD R14",  "ACAD 2000/2000i/2002", "ACAD 2004", "ACAD 2005", "ACAD 2006",
                                            "ACAD 2007", "ACAD 2008",            "ACAD 2009", "ACAD 2010"};

// "CurVer" of the host's key: the user's, else the machine's.
std::string CurrentRelease() {
  // A temporary key is opened for each read. An empty answer from the user's key, whether the
  // value is missing or empty, falls back to the machine's key.
  std::string cur = RegKey(kAutocadKey, HKEY_CURRENT_USER, 1).QueryString("CurVer");
  if (cur.empty()) cur = RegKey(kAutocadKey, HKEY_LOCAL_MACHINE, 1).QueryString("CurVer");
  return cur;
}

CTapPage* PageOfTab(const CTabCtrl& tab, int index) {
  TCITEMW item;
  item.mask = TCIF_PARAM;
  if (!tab.GetItem(index, &item)) return nullptr;
  // lParam holds the page pointer stored by CTapPage::OnInitDialog. A failed GetItem, for example
  // at index -1, gives null.
  return reinterpret_cast<CTapPage*>(item.lParam);
}

}  // namespace

// --- pages ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTapPage, CZelDialog)
END_MESSAGE_MAP()

CTapPage::CTapPage(UINT idTemplate, CTabCtrl* tabControl)
    : CZelDialog(idTemplate, tabControl->GetParent()), tab(tabControl) {}

CTapPage::~CTapPage() = default;

// The page is created modeless, with the tab control's parent (the main dialog) as its parent
// window.
BOOL CTapPage::Create() { return CDialog::Create(m_nIDTemplate, m_pParentWnd); }

void CTapPage::DoDataExchange(CDataExchange* dx) { CZelDialog::DoDataExchange(dx); }

BOOL CTapPage::OnInitDialog() {
  CZelDialog::OnInitDialog();
  std::wstring title = win::Cp949ToWide(GetTitle());
  TCITEMW item;
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = title.data();
  item.lParam = reinterpret_cast<LPARAM>(this);
  // The tab is appended last, so tabs appear in the order in which pages are created.
  tab->InsertItem(tab->GetItemCount(), &item);

  // On the tab's client area: centred across, and as far above its bottom
  // as from its sides.
  RECT tabRect, pageRect;
  tab->GetClientRect(&tabRect);
  tab->ClientToScreen(&tabRect);
  GetWindowRect(&pageRect);
  int width = pageRect.right - pageRect.left, height = pageRect.bottom - pageRect.top;
  // For example, a tab client area 300 wide and a page 280 wide give a margin of 10 on the left,
  // right and bottom.
  int margin = ((tabRect.right - tabRect.left) - width) / 2;
  RECT placed{tabRect.left + margin, tabRect.bottom - margin - height, tabRect.left + margin + width,
              tabRect.bottom - margin};
  // MoveWindow on a child window takes coordinates in the parent's client area, so the screen
  // rectangle is converted first.
  m_pParentWnd->ScreenToClient(&placed);
  MoveWindow(placed, TRUE);
  // Above its tab control among the dialog's windows, which would otherwise
  // paint over it.
  ::BringWindowToTop(m_hWnd);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CTapPageReg, CTapPage)
  ON_LBN_SELCHANGE(kInstallationList, &CTapPageReg::OnSelchangeList)
END_MESSAGE_MAP()

CTapPageReg::CTapPageReg(int releaseIndex, CTabCtrl* tabControl)
    : CTapPage(static_cast<UINT>(kPageDialogs[releaseIndex - 1]), tabControl), release(releaseIndex) {}

// Valid only for releases 1..9, like the kPageDialogs lookup in the constructor.
const char* CTapPageReg::GetTitle() const { return kTitles[release - 1]; }

void CTapPageReg::DoDataExchange(CDataExchange* dx) {
  CTapPage::DoDataExchange(dx);
  DDX_Control(dx, kInstallationList, list);
}

int CTapPageReg::SelectedCount() const { return setup::SelectedCount(list.m_hWnd); }

std::vector<std::string> CTapPageReg::SelectedKeys() const { return GetSelectedKeys(list.m_hWnd, map); }

BOOL CTapPageReg::OnInitDialog() {
  CTapPage::OnInitDialog();
  const char* releaseKey = ReleaseKeyName(release);
  std::string cur = CurrentRelease();
  RegKey root(kAutocadKey, HKEY_LOCAL_MACHINE, 1);
  RegKey key(releaseKey, root.GetHandle(), 1);
  if (key.GetHandle()) {
    // The release key's own CurVer is used for preselection only when the host's current release
    // is this page's release. Other pages pass no preselection.
    std::string preselect = cur == releaseKey ? key.QueryString("CurVer") : std::string();
    // The prefix is the release key's full path below the machine root, ending in a backslash.
    std::string prefix = std::string(kAutocadKey) + "\\" + releaseKey + "\\";
    FillFromRegistry(list.m_hWnd, key.GetHandle(), prefix, cur == releaseKey ? preselect.c_str() : nullptr, &map);
  }
  // Sets the caret to its own current index. With FALSE, the list scrolls until that item is fully
  // visible.
  list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(list.SendMessage(LB_GETCARETINDEX)), FALSE);
  list.SetFocus();
  return TRUE;
}

void CTapPageReg::OnSelchangeList() {
  // The main dialog keeps its OK button in step.
  const MSG* msg = GetCurrentMessage();
  // Resends the message unchanged. Its control id is still kInstallationList, so the main dialog's
  // ON_LBN_SELCHANGE entry catches it.
  m_pParentWnd->SendMessage(msg->message, msg->wParam, msg->lParam);
}

// --- the main dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZelSetupDlg, CZelDialog)
  ON_NOTIFY(TCN_SELCHANGE, kTabControl, &CZelSetupDlg::OnSelchangeTab)
  ON_LBN_SELCHANGE(kInstallationList, &CZelSetupDlg::OnSelchangeList)
END_MESSAGE_MAP()

CZelSetupDlg::CZelSetupDlg(BOOL installing, CWnd* parent) : CZelDialog(kDialogMain, parent), install(installing) {}

CZelSetupDlg::~CZelSetupDlg() = default;

void CZelSetupDlg::DoDataExchange(CDataExchange* dx) {
  CZelDialog::DoDataExchange(dx);
  DDX_Control(dx, kTabControl, tab);
}

void CZelSetupDlg::ReportError(int code) {
  switch (code) {
    case kDone:
      return;
    case kKeyMissing:
    case kWriteFailed:
      ShowMessage(kIdsRegistryFault, MB_OK, static_cast<UINT>(-1));
      return;
    case kPluginMissing:
      ShowMessage(kIdsNoPlugin, MB_OK, static_cast<UINT>(-1));
      return;
    // Any other code, including one outside Result, gets the generic message.
    default:
      ShowMessage(kIdsUnknownFault, MB_OK, static_cast<UINT>(-1));
  }
}

void CZelSetupDlg::UpdateOkButton() {
  CWnd* ok = GetDlgItem(IDOK);
  if (!ok) return;
  bool any = false;
  // A page that failed to create stays null and is skipped.
  for (auto& page : pages)
    if (page && page->SelectedCount() > 0) any = true;
  ok->EnableWindow(any ? TRUE : FALSE);
}

BOOL CZelSetupDlg::OnInitDialog() {
  CZelDialog::OnInitDialog();
  // An empty AppDisplayName placeholder is reported as a missing plug-in and ends the dialog.
  if (GetPlaceholder("AppDisplayName").empty()) {
    ReportError(kPluginMissing);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  SetWindowText(win::Cp949ToWide(LoadExpandedString(install ? kIdsCaptionInstall : kIdsCaptionRemove)).c_str());
  SetDlgItemText(IDOK, win::Cp949ToWide(LoadSetupString(install ? kIdsOkInstall : kIdsOkRemove)).c_str());
  std::string cur = CurrentRelease();

  bool offered[kReleaseCount] = {};
  bool any = false;
  RegKey root(kAutocadKey, HKEY_LOCAL_MACHINE, 1);
  if (root.GetHandle()) {
    for (int r = 1; r <= kReleaseCount; ++r) {
      // The temporary release key closes at the end of this expression; only whether it opened
      // matters here.
      offered[r - 1] = IsPluginPresent(OwnFolder(), r) && RegKey(ReleaseKeyName(r), root.GetHandle(), 1).GetHandle();
      any = any || offered[r - 1];
    }
  }
  if (!any) {
    ReportError(kPluginMissing);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  for (int r = 1; r <= kReleaseCount; ++r) {
    if (!offered[r - 1]) continue;
    auto page = std::make_unique<CTapPageReg>(r, &tab);
    // A page whose creation fails is destroyed here, and its slot in pages stays null.
    if (!page->Create()) continue;
    // The tab just added is the last one, so selecting it puts the current release's page in
    // front.
    if (cur == ReleaseKeyName(r)) tab.SetCurSel(tab.GetItemCount() - 1);
    pages[static_cast<size_t>(r - 1)] = std::move(page);
  }
  // Page templates lack WS_VISIBLE, so only the selected page is shown and the rest stay hidden.
  if (CTapPage* shown = PageOfTab(tab, tab.GetCurSel())) shown->ShowWindow(SW_SHOWNORMAL);
  UpdateOkButton();
  return TRUE;
}

void CZelSetupDlg::OnSelchangeTab(NMHDR*, LRESULT* result) {
  int selected = tab.GetCurSel();
  // Shows the selected page and hides every other one.
  for (int i = tab.GetItemCount() - 1; i >= 0; --i)
    if (CTapPage* page = PageOfTab(tab, i)) page->ShowWindow(i == selected ? SW_SHOWNORMAL : SW_HIDE);
  *result = 0;
}

void CZelSetupDlg::OnSelchangeList() { UpdateOkButton(); }

void CZelSetupDlg::OnOK() {
  std::vector<std::string> skipped;
  for (auto& page : pages) {
    if (!page) continue;
    int release = page->Release();
    bool handled = false;
    for (const std::string& key : page->SelectedKeys()) {
      int rc = RegisterRelease(OwnFolder(), release, key.c_str(), install);
      // The first failing edit ends OnOK with its message. Edits already made stay, and the dialog
      // remains open.
      if (rc != kDone) return ReportError(rc);
      rc = UpdateSupportPath(OwnFolder(), release, key.c_str(), install, &skipped);
      if (rc != kDone) return ReportError(rc);
      handled = true;
    }
    // The system search path belongs to R14 installations only.
    if (release == 1 && handled) {
      int rc = UpdateSystemPath(OwnFolder(), install, &skipped);
      if (rc != kDone) return ReportError(rc);
    }
  }
  if (!skipped.empty()) {
    std::string text = LoadSetupString(kIdsSkippedValues);
    for (const std::string& s : skipped) text += "\n" + s;
    ShowMessageText(text, MB_OK | MB_ICONWARNING, static_cast<UINT>(-1));
  }
  ShowMessage(install ? kIdsDoneInstall : kIdsDoneRemove, MB_ICONINFORMATION, static_cast<UINT>(-1));
  // completed is set only on this path, after every edit and message, so RunSetup answers true
  // only here.
  completed = true;
  EndDialog(IDOK);
}

// --- the application ------------------------------------------------------------------

bool RunSetup(const std::vector<std::string>& commandLine) {
  AfxSetResourceHandle(SetupResourceModule());
  bool removal = false;
  for (const std::string& arg : commandLine) {
    std::wstring a = win::Cp949ToWide(arg);
    // Each argument is compared whole, so "/u" counts but "/Uninstall" does not.
    if (win::EqualNoCase(a, L"/U") || win::EqualNoCase(a, L"-U")) removal = true;
  }
  // A registry file that cannot be read looks empty: no host would be
  // found, and a change would set the file aside. Nothing is done then.
  if (std::string fault = win::RegistryLoadError(); !fault.empty()) {
    ShowRegistryUnreadable(fault);
    return false;
  }
  RegKey root(kAutocadKey, HKEY_LOCAL_MACHINE, 1);
  bool anyRelease = false;
  // Stops at the first release key that opens. If the host's root key is missing, no release is
  // found.
  for (int r = 1; r <= kReleaseCount && root.GetHandle() && !anyRelease; ++r)
    anyRelease = RegKey(ReleaseKeyName(r), root.GetHandle(), 1).GetHandle() != nullptr;
  if (!anyRelease) {
    ShowMessage(kIdsNoHost, MB_OK, static_cast<UINT>(-1));
    return false;
  }
  CZelSetupDlg dialog(!removal, nullptr);
  dialog.DoModal();
  // Cancel, closing the window, or an error in OnOK all leave Completed false.
  return dialog.Completed();
}

}  // namespace setup
