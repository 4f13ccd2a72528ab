// The command window's items: their commands in every drawing, running
// them in their module, the built-in items, the status line, the English
// flag and the answers to the drawing plug-in's window messages.
#include <cwctype>

#include "cad/aced.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "cmdwindow/bitmapex.h"
#include "cmdwindow/frame.h"
#include "cmdwindow/mainwnd.h"
#include "cmdwindow/optiondlg.h"
#include "settings/cmdwindow_msgs.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "settings/weblink.h"
#include "win/shell.h"
#include "win/gdi.h"
#include "win/sinks.h"
#include "win/textcase.h"
#include "win/usertext.h"
#include "win/window.h"

namespace {


// The part after the last backslash or slash: C:\app\a.arx gives a.arx, and a name with neither
// comes back whole.
std::wstring FileNamePart(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A module is loaded when a loaded module has its file name (a name given
// with a folder is matched by its file name).
bool IsModuleLoaded(const std::wstring& name) {
  const std::wstring file = FileNamePart(name);
  bool loaded = false;
  // The list of loaded modules is the caller's to release, done after the loop; file names are
  // compared without case.
  resbuf* list = acedArxLoaded();
  for (resbuf* rb = list; rb && !loaded; rb = rb->rbnext)
    if (rb->restype == RTSTR && rb->resval.rstring && win::EqualNoCase(FileNamePart(rb->resval.rstring), file))
      loaded = true;
  acutRelRb(list);
  return loaded;
}

}  // namespace

// *upper gets the case-folded name even on failure. Its length is checked first; a module already
// loaded is used as it is, otherwise it is loaded from InstallFolder plus the name after a
// path-length check. Only RTERROR counts as a failed load, and each failure is printed and answers
// false.
bool EnsureItemModule(const std::wstring& arx, std::wstring* upper) {
  *upper = win::FoldCase(arx);
  if (upper->size() > kMaxModuleName) {
    acutPrintf(L"\n%s\n",
               win::Text(win::UserText::kModuleNameTooLong, {*upper, std::to_wstring(kMaxModuleName)}).c_str());
    return false;
  }
  if (IsModuleLoaded(*upper)) return true;
  const std::wstring path = std::wstring(InstallFolder) + *upper;
  if (path.size() > kMaxLoadPath) {
    acutPrintf(L"\n%s\n", win::Text(win::UserText::kModulePathTooLong, {path, std::to_wstring(kMaxLoadPath)}).c_str());
    return false;
  }
  if (acedArxLoad(path.c_str()) == RTERROR) {
    acutPrintf(L"Function Loading error... [%s]\n", path.c_str());
    return false;
  }
  return true;
}

// Index 1 holds the English title, 0 the other.
const std::wstring& CPardvnMainDlg::ItemTitle(const tagLIST_ITEM_DATA& item) const {
  return item.title[english ? 1 : 0];
}

namespace {
// Defines or removes "C:<cmd>" with the item's index as its code; at the
// first failure prints the message with the name and skips the rest.
void ForEachItemCommand(const std::vector<tagLIST_ITEM_DATA>& items, int (*step)(const ACHAR*, int),
                        const wchar_t* failure) {
  // The function code is the item's index, which OnInvokeFunction reads back, so items must keep
  // their order between defining and invoking; commands defined before a failure stay defined.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::wstring name = L"C:" + items[i].cmd;
    if (step(name.c_str(), static_cast<int>(i)) != RTNORM) {
      acutPrintf(failure, name.c_str());
      return;
    }
  }
}
}  // namespace

void CPardvnMainDlg::DefineItemCommands() { ForEachItemCommand(items, acedDefun, L"\n>>Command Load Error : %s<<"); }

void CPardvnMainDlg::UndefineItemCommands() {
  ForEachItemCommand(items, acedUndef, L"\n>>Command Unload Error : %s<<");
}

void CPardvnMainDlg::OnInvokeFunction() {
  const int code = acedGetFunCode();
  // A code outside the items does nothing, not even acedRetVoid.
  if (code < 0 || static_cast<std::size_t>(code) >= items.size()) return;
  const tagLIST_ITEM_DATA item = items[static_cast<std::size_t>(code)];
  if (!item.arx.empty())
    InvokeItemFunction(item.arx, item.cmd);
  else
    RunBuiltinItem(item.cmd);
}

void CPardvnMainDlg::InvokeItemFunction(const std::wstring& arx, const std::wstring& cmd) {
  std::wstring module;
  if (!EnsureItemModule(arx, &module)) return;
  // Header cmd ABC and item cmd LINE give ABC_LINE, which must fit kMaxFunctionName.
  const std::wstring function = header.cmd + L"_" + cmd;
  if (function.size() > kMaxFunctionName) {
    acutPrintf(L"\n%s\n",
               win::Text(win::UserText::kFunctionNameTooLong, {function, std::to_wstring(kMaxFunctionName)}).c_str());
    acedRetVoid();
    return;
  }
  resbuf* args = acutBuildList(RTSTR, function.c_str(), 0);
  resbuf* result = nullptr;
  // The result list is released unread; only the status is reported.
  const int status = acedInvoke(args, &result);
  acutRelRb(args);
  acutRelRb(result);
  if (status != RTNORM) acutPrintf(L"\n Function Error [%s]->[%s]", module.c_str(), function.c_str());
  acedRetVoid();
}

// Sends the command plus a newline to the current document. A module is loaded first; when that
// fails nothing is sent and the window stays. Focus goes back to the host before and after, then
// the window hides.
void CPardvnMainDlg::RunItem(const std::wstring& arx, const std::wstring& cmd) {
  ModuleResourceScope resources;
  const std::wstring text = cmd + L"\n";
  if (!arx.empty()) {
    std::wstring module;
    if (!EnsureItemModule(arx, &module)) return;
  }
  ReturnFocusToHost();
  acDocManager->sendStringToExecute(acDocManager->curDocument(), text.c_str(), false, true, false);
  ReturnFocusToHost();
  HideWindow();
}

// Knows <cmd>OPT, <cmd>OPTL and <cmd>WEB; any other name only returns void. The address opens only
// when non-empty and accepted by IsOpenableLink.
void CPardvnMainDlg::RunBuiltinItem(const std::wstring& cmd) {
  ModuleResourceScope resources;
  if (cmd == header.cmd + L"OPT") {
    OnShowOptions(0, kShowDrawOptions);
  } else if (cmd == header.cmd + L"OPTL") {
    OnShowOptions(0, kShowLayerOptions);
  } else if (cmd == header.cmd + L"WEB" && !header.url.empty()) {
    if (IsOpenableLink(header.url))
      ShellExecuteW(nullptr, L"open", header.url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    else
      acutPrintf(L"\n%s\n", win::Text(win::UserText::kWebAddressRefused, {header.url}).c_str());
  }
  acedRetVoid();
}

int CPardvnMainDlg::GetSelectedItem() const {
  // -1 before the list window exists or with nothing selected, else the first selected index.
  if (!list.m_hWnd || list.GetSelectedCount() == 0) return -1;
  return list.GetNextItem(-1, LVNI_SELECTED);
}

std::wstring CPardvnMainDlg::StatusText(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return L"";
  const tagLIST_ITEM_DATA& item = items[static_cast<std::size_t>(index)];
  // A disabled item gets empty text, which SetStatusText shows as the not-supported notice.
  if (item.disable == 1) return L"";
  return L" " + item.cmd + L" : " + ItemTitle(item);
}

void CPardvnMainDlg::ShowItemStatus(int index) {
  // An index out of range leaves the status line unchanged.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  SetStatusText(StatusText(index));
}

void CPardvnMainDlg::SetStatusText(const std::wstring& text) {
  std::wstring shown = text;
  if (shown.empty())
    shown = std::wstring(L" ") + (english ? L"This version does not yet support." : L"이 버전에서 아직 지원하지 않습니다.");
  HWND status = ::GetDlgItem(m_hWnd, IDC_CMDWINDOW_STATUS);
  SetWindowTextW(status, shown.c_str());
  ::RedrawWindow(status, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT CPardvnMainDlg::OnItemDblClk() {
  const int index = GetSelectedItem();
  if (index >= 0 && static_cast<std::size_t>(index) < items.size()) {
    const tagLIST_ITEM_DATA item = items[static_cast<std::size_t>(index)];
    RunItem(item.arx, item.cmd);
  }
  return 0;
}

LRESULT CPardvnMainDlg::OnItemChanged() {
  const int index = GetSelectedItem();
  if (index != -1) ShowItemStatus(index);
  return 0;
}

void CPardvnMainDlg::ApplyEnglish() {
  // Only the English flag of the stored options changes; the rest are written back as read.
  OptionSet stored;
  ReadOptions(stored.options);
  stored.options.english = english;
  if (!WriteOptions(stored.options)) {
    // The option is not stored: the window stays in the session's language,
    // the one its messages speak, and its box shows that language again.
    english = win::UserTextLanguage();
    CheckDlgButton(IDC_CMDWINDOW_ENGLISH, english ? BST_CHECKED : BST_UNCHECKED);
    acutPrintf(L"\n%s\n", WriteFailedMessage(OptionFilePath(), english).c_str());
    return;
  }
  SetWindowText(header.title[english ? 1 : 0].c_str());
  FillItemList();
}

void CPardvnMainDlg::OnEnglishClicked() {
  english = IsDlgButtonChecked(IDC_CMDWINDOW_ENGLISH) == BST_CHECKED ? 1 : 0;
  ApplyEnglish();
}

LRESULT CPardvnMainDlg::OnQueryCode(WPARAM, LPARAM lParam) {
  // header.code is answered only to a query that passes the guard; any other gets 0.
  return IsCmdWindowQueryGuarded(lParam) ? header.code : 0;
}

LRESULT CPardvnMainDlg::OnShowOptions(WPARAM, LPARAM lParam) {
  // The low word of lParam picks the dialog; other values answer 0.
  switch (LOWORD(static_cast<UINT_PTR>(lParam))) {
    case kShowDrawOptions: {
      if (ShowDrawOptionDialog(header.cmd) != IDOK) return 0;
      OptionSet stored;
      ReadOptions(stored.options);  // sets the session's language
      const int flag = win::UserTextLanguage();
      // The window follows a language changed in the dialog; ApplyEnglish writes the same flag
      // back and refills the list.
      if (flag != english) {
        english = flag;
        CheckDlgButton(IDC_CMDWINDOW_ENGLISH, english ? BST_CHECKED : BST_UNCHECKED);
        ApplyEnglish();
      }
      // 1 after OK, 0 after Cancel; the layer dialog answers its own IDOK or IDCANCEL.
      return 1;
    }
    case kShowLayerOptions:
      return ShowLayerOptionDialog(header.cmd);
    default:
      return 0;
  }
}

void CPardvnMainDlg::FillItemList() {
  ModuleResourceScope resources;
  if (!list.m_hWnd) return;
  images.DeleteImageList();
  // The icon strip: "%s/%s.amb" (the install folder ends with a backslash,
  // which Windows takes together with the slash).
  const std::wstring strip = std::wstring(InstallFolder) + L"/" + header.image + L".amb";
  HBITMAP bitmap = nullptr;
  // A path over kMaxIconStripPath is reported and the list goes without icons, as it does when the
  // strip cannot be read or holds no usable picture.
  if (strip.size() > kMaxIconStripPath) {
    acutPrintf(L"\n%s\n",
               win::Text(win::UserText::kIconStripPathTooLong, {strip, std::to_wstring(kMaxIconStripPath)}).c_str());
  } else {
    CBitmapEx loader;
    if (loader.LoadFile(strip)) loader.MakeBitmap(bitmap);
  }
  // White is the mask colour and the strip is cut into 32-pixel-wide images in order, so item i
  // shows image i; a 320-pixel strip gives 10.
  images.Create(32, 32, ILC_COLOR24 | ILC_MASK, 5, 0);
  if (bitmap) {
    images.Add(bitmap, RGB(255, 255, 255));
    // The image list keeps its own copy, so the bitmap can be deleted here.
    DeleteObject(bitmap);
  }
  list.SetImageList(images, LVSIL_NORMAL);
  if (list.GetItemCount() > 0) list.DeleteAllItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::wstring& title = ItemTitle(items[i]);
    std::wstring text = title;
    if (title.size() > kMaxListText) {
      acutPrintf(L"\n%s\n",
                 win::Text(win::UserText::kItemTitleTooLong, {items[i].cmd, std::to_wstring(kMaxListText)}).c_str());
      // A title over kMaxListText is reported and its item shown without text.
      text.clear();
    }
    const int at = static_cast<int>(i);
    list.InsertItem(at, text.c_str(), at);
    list.SetItemData(at, static_cast<DWORD_PTR>(i));
  }
  list.Arrange(LVA_ALIGNLEFT);
  // The first item starts selected and focused.
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
