// The command window: a resizable tool window over the host's drawing area
// that lists the product's part commands with their icons, snaps to the
// edges of the work area and of the drawing area, keeps its layout in the
// registry, runs the items (in the drawing plug-in through its AutoLISP
// functions) and answers the drawing plug-in's two window messages.
#pragma once
#include <string>
#include <vector>

#include "cmdwindow/reglayout.h"
#include "drawplugin/anchorlayout.h"
#include "frame/controls.h"
#include "frame/ddx.h"
#include "frame/dialog.h"
#include "cmdwindow/snap.h"
#include "settings/cmdlist.h"
#include "win/messages.h"
#include "win/types.h"
#include "win/window.h"

// Controls of the window.
constexpr int IDC_CMDWINDOW_ENGLISH = 1104;
constexpr int IDC_CMDWINDOW_LIST = 1109;
constexpr int IDC_CMDWINDOW_STATUS = 1110;
constexpr UINT_PTR kSetupTimer = 101;
constexpr UINT kSetupTimerPeriod = 1000;
// The layout's key under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kLayoutKey = L"Software\\Ostrelind\\PDVHOV";

// Limits of the texts an item makes (characters, terminator not counted);
// a longer text is refused with a message.
constexpr std::size_t kMaxModuleName = 63;
constexpr std::size_t kMaxLoadPath = 511;
constexpr std::size_t kMaxFunctionName = 255;
constexpr std::size_t kMaxListText = 103;
constexpr std::size_t kMaxIconStripPath = 267;

class CPardvnMainDlg : public CDialog {
 public:
  // Reads the command list (pointer file, header, items and the three
  // built-in items) and the English flag of the stored options.
  CPardvnMainDlg();
  ~CPardvnMainDlg();
  CPardvnMainDlg(const CPardvnMainDlg&) = delete;
  CPardvnMainDlg& operator=(const CPardvnMainDlg&) = delete;

  // --- the window (placement and stored layout) ---
  // Creates the hidden window from dialog 253, owned by `parent`. False when
  // it cannot be made.
  bool CreateWindowed(HWND parent);
  void DoDataExchange(CDataExchange* dx) override;
  void StartSetupTimer();
  void OnTimer(UINT_PTR id);
  void SetUpWindow();
  // Registers the three controls with the anchor layout where they are now,
  // for the window's present client area (an earlier registration is
  // dropped).
  void AnchorControls();
  // Stores the layout; a value that cannot be written is reported on the
  // command line.
  void SaveLayout();
  void HideWindow();
  void OnMove();
  bool SnapToClient();
  bool SnapToWorkArea();
  void OnWindowPosChanging(WINDOWPOS* pos);
  // The dialog keyboard: Escape hides the window and hands the focus back,
  // Enter does nothing.
  void OnCancel() override;
  void OnOK() override;

  // --- the items ---
  void FillItemList();
  void DefineItemCommands();
  void UndefineItemCommands();
  void OnInvokeFunction();
  void InvokeItemFunction(const std::wstring& arx, const std::wstring& cmd);
  void RunItem(const std::wstring& arx, const std::wstring& cmd);
  void RunBuiltinItem(const std::wstring& cmd);
  int GetSelectedItem() const;
  void ShowItemStatus(int index);
  void SetStatusText(const std::wstring& text);
  LRESULT OnItemDblClk();
  LRESULT OnItemChanged();
  LRESULT OnKeepFocus(WPARAM, LPARAM) { return TRUE; }
  void OnEnglishClicked();
  LRESULT OnQueryCode(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowOptions(WPARAM wParam, LPARAM lParam);

  // The status line's text as ShowItemStatus / SetStatusText make it.
  std::wstring StatusText(int index) const;
  // The title of an item in the current language.
  const std::wstring& ItemTitle(const tagLIST_ITEM_DATA& item) const;

  DockState dock;
  CAnchorLayout anchors;
  CRegLayout layoutStore;
  int english = 0;
  CListCtrl list;
  CImageList images;
  std::vector<tagLIST_ITEM_DATA> items;
  std::wstring listPath;
  tagLIST_MAIN_DATA header;

 private:
  // Message handlers.
  void OnClose();
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* previous);
  LRESULT OnMoveMessage(WPARAM, LPARAM);
  LRESULT OnPosChanging(WPARAM, LPARAM lParam);
  void OnItemDblClkNotify(NMHDR*, LRESULT* result) { *result = OnItemDblClk(); }
  void OnItemChangedNotify(NMHDR*, LRESULT* result) { *result = OnItemChanged(); }
  // Applies a changed English flag: stores it in the option file, re-titles
  // the window and fills the list again.
  void ApplyEnglish();

  bool snapping_ = false;  // a snap is moving the window

  DECLARE_MESSAGE_MAP()
};

// Makes sure an item's module is loaded: compares its file name with the
// loaded modules without regard to case, and loads InstallFolder + the
// upper-cased name when it is not loaded. On failure prints the message and
// answers false; *upper receives the upper-cased module name.
bool EnsureItemModule(const std::wstring& arx, std::wstring* upper);
