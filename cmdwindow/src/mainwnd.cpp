// The command window as a window: creation, set-up, placement with edge
// snapping, stored layout, keyboard, closing and focus.
#include "cmdwindow/mainwnd.h"

#include "cad/aced.h"
#include "cmdwindow/frame.h"
#include "settings/cmdwindow_msgs.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "win/timer.h"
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

}  // namespace

CPardvnMainDlg::CPardvnMainDlg() {
  listPath = std::wstring(InstallFolder) + L"YIVCMDS.JSON";
  LoadCommandList(listPath, header, items);
  OptionSet stored;
  ReadOptions(stored.options);
  english = LanguageIndex(stored.options);
}

CPardvnMainDlg::~CPardvnMainDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool CPardvnMainDlg::Create(HWND parent) {
  win::WindowSpec spec;
  spec.className = L"#32770";
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  spec.exStyle = WS_EX_TOOLWINDOW;
  spec.rect = RECT{0, 0, 200, 360};
  spec.parent = parent;
  spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) { return WindowProc(h, m, w, l); };
  m_hWnd = win::CreateWindowObject(spec);
  if (!m_hWnd) return false;
  RECT client{0, 0, 0, 0};
  GetClientRect(m_hWnd, &client);
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, RECT r, int id) {
    win::WindowSpec c;
    c.className = cls;
    c.text = text;
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.rect = r;
    c.parent = m_hWnd;
    c.id = id;
    return win::CreateWindowObject(c) != nullptr;
  };
  const LONG w = client.right, h = client.bottom;
  return child(L"SysListView32", L"", WS_BORDER | WS_TABSTOP, RECT{4, 4, w - 4, h - 44}, IDC_CMDWINDOW_LIST) &&
         child(L"BUTTON", L"English", WS_TABSTOP, RECT{6, h - 40, 90, h - 24}, IDC_CMDWINDOW_ENGLISH) &&
         child(L"STATIC", L"", 0, RECT{4, h - 20, w - 4, h - 4}, IDC_CMDWINDOW_STATUS);
}

BOOL CPardvnMainDlg::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  BOOL done = ::DestroyWindow(m_hWnd);
  if (done) m_hWnd = nullptr;
  return done;
}

void CPardvnMainDlg::StartSetupTimer() { SetTimer(m_hWnd, kSetupTimer, kSetupTimerPeriod, nullptr); }

void CPardvnMainDlg::OnTimer(UINT_PTR id) {
  if (id != kSetupTimer) return;
  KillTimer(m_hWnd, kSetupTimer);
  const RECT client = ClientScreenRect();
  SetUpWindow();
  // The header's size at the drawing area's top-left; the stored window
  // rectangle never decides where the window starts.
  SetWindowPos(m_hWnd, HWND_TOP, client.left, client.top, header.width, header.height, SWP_NOREDRAW);
  FillItemList();
}

void CPardvnMainDlg::SetUpWindow() {
  ModuleResourceScope resources;
  SetWindowTextW(m_hWnd, header.title[english ? 1 : 0].c_str());
  // The controls are anchored where the stored layout put them: anchored
  // before, the next layout would move them back to where they were.
  layoutStore.Load(m_hWnd, kLayoutKey, 0);
  anchors.owner = m_hWnd;
  GetClientRect(m_hWnd, &anchors.lastClient);
  anchors.AddControl(GetDlgItem(m_hWnd, IDC_CMDWINDOW_LIST), kAnchorAll);
  anchors.AddControl(GetDlgItem(m_hWnd, IDC_CMDWINDOW_ENGLISH), kAnchorLeft | kAnchorBottom);
  anchors.AddControl(GetDlgItem(m_hWnd, IDC_CMDWINDOW_STATUS), kAnchorLeft | kAnchorRight | kAnchorBottom);
  anchors.Layout(TRUE);
}

void CPardvnMainDlg::SaveLayout() { layoutStore.Save(m_hWnd); }

void CPardvnMainDlg::HideWindow() {
  ShowWindow(m_hWnd, SW_HIDE);
  ReturnFocusToHost();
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

namespace {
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

bool CPardvnMainDlg::SnapToClient() { return SnapWindow(m_hWnd, dock, ClientScreenRect(), ::SnapToClient); }

bool CPardvnMainDlg::SnapToWorkArea() { return SnapWindow(m_hWnd, dock, WorkArea(), ::SnapToWorkArea); }

void CPardvnMainDlg::OnWindowPosChanging(WINDOWPOS* pos) {
  if (!pos || (pos->flags & SWP_NOMOVE)) return;
  RECT r;
  if (!GetWindowRect(m_hWnd, &r)) return;
  HoldAtEdges(dock, WorkArea(), ClientScreenRect(), r.right - r.left, r.bottom - r.top, &pos->x, &pos->y);
}

bool CPardvnMainDlg::PreTranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return false;
  if (msg->wParam == VK_ESCAPE) {
    HideWindow();
    ReturnFocusToHost();
    return true;
  }
  return msg->wParam == VK_RETURN;
}

LRESULT CPardvnMainDlg::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      HideWindow();
      return 0;
    case WM_MOVE:
      OnMove();
      return 0;
    case WM_SIZE:
      if (anchors.owner) anchors.Layout(TRUE);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      return 0;
    case WM_ACAD_KEEPFOCUS:
      return TRUE;
    case WM_SETFOCUS:
      ReturnFocusToHost();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_KEYDOWN: {
      MSG m{hwnd, msg, wParam, lParam, 0, {0, 0}};
      if (PreTranslateMessage(&m)) return 0;
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_CMDWINDOW_ENGLISH && HIWORD(wParam) == 0) OnEnglishClicked();
      return 0;
    default:
      break;
  }
  if (msg == WM_CMDWINDOW_QUERYCODE) return OnQueryCode(wParam, lParam);
  if (msg == WM_CMDWINDOW_SHOWOPTIONS) return OnShowOptions(wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
