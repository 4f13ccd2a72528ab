// The command window as a window: creation, set-up, placement with edge
// snapping, stored layout, keyboard, closing and focus.
#include "cmdwindow/mainwnd.h"

#include "cad/aced.h"
#include "cmdwindow/frame.h"
#include "cmdwindow/resources.h"
#include "settings/cmdwindow_msgs.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "win/timer.h"
#include "win/usertext.h"
#include "win/window.h"

namespace {

RECT ClientScreenRect() {
  RECT r{0, 0, 0, 0};
  GetWindowRect(acedGetAcadFrame()->m_hWndMDIClient, &r);
  return r;
}

RECT WorkArea() {
  RECT r{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// One snap step on the window's rectangle; moves the window (size kept, top
// of the Z order) when it snapped.
bool SnapWindow(HWND hwnd, DockState& dock, const RECT& edges,
                bool (*snap)(DockState&, const RECT&, const RECT&, POINT*)) {
  RECT r;
  POINT at;
  if (!GetWindowRect(hwnd, &r) || !snap(dock, r, edges, &at)) return false;
  SetWindowPos(hwnd, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE);
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPardvnMainDlg, CDialog)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_MOVE, &CPardvnMainDlg::OnMoveMessage)
  ON_WM_SIZE()
  ON_MESSAGE(WM_WINDOWPOSCHANGING, &CPardvnMainDlg::OnPosChanging)
  ON_BN_CLICKED(IDC_CMDWINDOW_ENGLISH, &CPardvnMainDlg::OnEnglishClicked)
  ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CPardvnMainDlg::OnKeepFocus)
  ON_WM_SETFOCUS()
  ON_NOTIFY(NM_DBLCLK, IDC_CMDWINDOW_LIST, &CPardvnMainDlg::OnItemDblClkNotify)
  ON_WM_TIMER()
  ON_MESSAGE(WM_CMDWINDOW_QUERYCODE, &CPardvnMainDlg::OnQueryCode)
  ON_MESSAGE(WM_CMDWINDOW_SHOWOPTIONS, &CPardvnMainDlg::OnShowOptions)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_CMDWINDOW_LIST, &CPardvnMainDlg::OnItemChangedNotify)
END_MESSAGE_MAP()

CPardvnMainDlg::CPardvnMainDlg() : CDialog(IDD_CMDWINDOW) {
  listPath = std::wstring(InstallFolder) + L"YIVCMDS.JSON";
  LoadCommandList(listPath, header, items);
  OptionSet stored;
  ReadOptions(stored.options);  // sets the session's language
  english = win::UserTextLanguage();
}

CPardvnMainDlg::~CPardvnMainDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

bool CPardvnMainDlg::CreateWindowed(HWND parent) { return Create(IDD_CMDWINDOW, CWnd::FromHandle(parent)) != FALSE; }

void CPardvnMainDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_CMDWINDOW_ENGLISH, english);
  DDX_Control(dx, IDC_CMDWINDOW_LIST, list);
}

void CPardvnMainDlg::StartSetupTimer() { SetTimer(kSetupTimer, kSetupTimerPeriod); }

void CPardvnMainDlg::OnTimer(UINT_PTR id) {
  if (id != kSetupTimer) return;
  KillTimer(kSetupTimer);
  const RECT client = ClientScreenRect();
  SetUpWindow();
  // The header's size at the drawing area's top-left; the stored window
  // rectangle never decides where the window starts.
  ::SetWindowPos(m_hWnd, HWND_TOP, client.left, client.top, header.width, header.height, SWP_NOREDRAW);
  FillItemList();
}

void CPardvnMainDlg::SetUpWindow() {
  ModuleResourceScope resources;
  SetWindowText(header.title[english ? 1 : 0].c_str());
  // Anchored first, so that moving the window to its stored rectangle lays
  // out every control for that size; the stored control rectangles that are
  // usable then replace the anchored ones, and the anchors start again from
  // where the controls now are.
  AnchorControls();
  layoutStore.Load(m_hWnd, kLayoutKey, 0);
  AnchorControls();
  anchors.Layout(TRUE);
}

void CPardvnMainDlg::AnchorControls() {
  CAnchorLayout::FreeItems(anchors.head.next);
  anchors.head.next = nullptr;
  anchors.owner = m_hWnd;
  ::GetClientRect(m_hWnd, &anchors.lastClient);
  anchors.AddControl(::GetDlgItem(m_hWnd, IDC_CMDWINDOW_LIST), kAnchorAll);
  anchors.AddControl(::GetDlgItem(m_hWnd, IDC_CMDWINDOW_ENGLISH), kAnchorLeft | kAnchorBottom);
  anchors.AddControl(::GetDlgItem(m_hWnd, IDC_CMDWINDOW_STATUS), kAnchorLeft | kAnchorRight | kAnchorBottom);
}

void CPardvnMainDlg::SaveLayout() {
  // A window unloaded before its set-up has no layout of this run to keep.
  if (layoutStore.key.empty() || layoutStore.Save(m_hWnd)) return;
  acutPrintf(L"\n%s\n", win::Text(win::UserText::kWindowLayoutNotStored, {kLayoutKey}).c_str());
}

void CPardvnMainDlg::HideWindow() {
  ShowWindow(SW_HIDE);
  ReturnFocusToHost();
}

void CPardvnMainDlg::OnClose() { HideWindow(); }

void CPardvnMainDlg::OnCancel() {
  HideWindow();
  ReturnFocusToHost();
}

void CPardvnMainDlg::OnOK() {}

void CPardvnMainDlg::OnSetFocus(CWnd*) { ReturnFocusToHost(); }

void CPardvnMainDlg::OnSize(UINT, int, int) {
  if (anchors.owner) anchors.Layout(TRUE);
  Invalidate(FALSE);
}

LRESULT CPardvnMainDlg::OnMoveMessage(WPARAM, LPARAM) {
  OnMove();
  return 0;
}

LRESULT CPardvnMainDlg::OnPosChanging(WPARAM, LPARAM lParam) {
  OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
  return 0;
}

void CPardvnMainDlg::OnMove() {
  // Snapping moves the window, which comes back here: the inner move only
  // takes the default handling.
  if (snapping_) return;
  snapping_ = true;
  SnapToClient();
  SnapToWorkArea();
  snapping_ = false;
}

bool CPardvnMainDlg::SnapToClient() { return SnapWindow(m_hWnd, dock, ClientScreenRect(), ::SnapToClient); }

bool CPardvnMainDlg::SnapToWorkArea() { return SnapWindow(m_hWnd, dock, WorkArea(), ::SnapToWorkArea); }

void CPardvnMainDlg::OnWindowPosChanging(WINDOWPOS* pos) {
  if (!pos || (pos->flags & SWP_NOMOVE)) return;
  RECT r;
  if (!::GetWindowRect(m_hWnd, &r)) return;
  HoldAtEdges(dock, WorkArea(), ClientScreenRect(), r.right - r.left, r.bottom - r.top, &pos->x, &pos->y);
}
