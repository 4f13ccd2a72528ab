// Dialog boxes: creation from templates, the dialog procedure's default
// handling, modal loops and the dialog-item helpers.
#include "win/dialog.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "controls_internal.h"
#include "dialog_internal.h"
#include "win/codepage.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/usertext.h"
#include "win/window_host.h"

namespace {

// Per-dialog record, keyed by window handle in DialogState and made just after the #32770 window
// exists.
struct Dialog {
  DLGPROC proc = nullptr;
  bool modal = false;
  // Set by EndDialog. The modal loop stops on it and OpenDialogs skips the dialog.
  bool ended = false;
  INT_PTR result = 0;
  int defId = 0;  // 0: none set (the BS_DEFPUSHBUTTON button counts)
  LPARAM font = 0;
  // Base units used until the template font's own units replace them.
  SIZE baseUnits{6, 13};
  std::wstring templateName;
  // Creation sequence number, so OpenDialogs can list dialogs oldest first.
  std::uint64_t order = 0;
};

// One process-wide state. source supplies the modal loops' input steps and observer hears Opened
// and Closing events.
struct DialogState {
  std::map<HWND, Dialog> dialogs;
  std::uint64_t nextOrder = 0;
  win::DialogInputSource source;
  win::DialogObserver observer;
  // Counts the modal dialogs cancelled because the source ran out of steps.
  int cancelledForWantOfInput = 0;
};

// A function-local static, made on first use.
DialogState& D() {
  static DialogState s;
  return s;
}

Dialog* Find(HWND h) {
  auto it = D().dialogs.find(h);
  return it == D().dialogs.end() ? nullptr : &it->second;
}

// Each report goes on a line of its own, after a "; " prefix.
void Report(const std::wstring& text) { win::CommandLineWrite(L"\n; " + text + L"\n"); }

// A caption Open with template FILEOPEN gives "Open" (FILEOPEN). An empty template name gives only
// the quoted caption.
std::wstring Describe(HWND dialog) {
  std::wstring caption = win::detail::TextOf(dialog);
  Dialog* d = Find(dialog);
  std::wstring name = d ? d->templateName : L"";
  return L"\"" + caption + L"\"" + (name.empty() ? L"" : L" (" + name + L")");
}

// The observer is never called for a window that no longer exists.
void Observe(HWND dialog, win::DialogEvent event) {
  if (D().observer && IsWindow(dialog)) D().observer(dialog, event);
}

// Runs one step of a handler; an exception is reported and the loop goes on.
template <typename F>
bool Guarded(HWND dialog, const F& step) {
  // Returns true when the step completes. Returns false after reporting a std::exception or any
  // other throw, so nothing escapes into the loop.
  std::wstring why;
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    why = win::Utf8ToWide(e.what());
  } catch (...) {
    why = L"unknown error";
  }
  Report(L"An error in the dialog " + Describe(dialog) + L": " + why + L"; the dialog goes on.");
  return false;
}

// A tab stop needs WS_TABSTOP and must also be visible and enabled.
bool IsTabStop(HWND h) {
  DWORD style = win::detail::StyleOf(h);
  return (style & WS_TABSTOP) && IsWindowVisible(h) && IsWindowEnabled(h);
}

// The direct child of the dialog that holds `h` (h itself when it is one).
HWND DialogChildOf(HWND dialog, HWND h) {
  // Climbs the parent chain, giving nullptr when the chain ends or leaves the dialog.
  while (h && GetParent(h) != dialog) {
    HWND p = GetParent(h);
    if (!p || !IsChild(dialog, p)) return nullptr;
    h = p;
  }
  return h;
}

// Direct children only, in GetWindow's GW_HWNDNEXT order.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// Focus to a control as the dialog keyboard gives it: an edit field gets
// its whole text selected.
void FocusControl(HWND control) {
  if (!control) return;
  SetFocus(control);
  // Controls that report DLGC_HASSETSEL get EM_SETSEL 0, -1, which selects all their text.
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

HWND DefaultButton(HWND dialog) {
  // DM_GETDEFID packs the id in the low word and DC_HASDEFID in the high word.
  LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(static_cast<UINT_PTR>(def)) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(static_cast<UINT_PTR>(def)))
                                                           : nullptr;
}

void PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // A disabled button beeps and sends nothing. A missing button still gets WM_COMMAND with a null
  // lParam, so IDCANCEL reaches the dialog procedure even without a Cancel button.
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Rounds halves away from zero in 64 bits: 3*6/4 = 4.5 becomes 5, and -3*6/4 becomes -5.
int MulDivRound(int v, int mul, int div) {
  long long p = static_cast<long long>(v) * mul;
  return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

// x runs in quarters of the base width and y in eighths of the base height. With {6,13}, an item
// at 10,8 sized 100,14 maps to {15,13,165,36}. The right and bottom edges come from the summed
// edges, not the sizes.
RECT MapRect(const SIZE& base, int x, int y, int cx, int cy) {
  return {MulDivRound(x, base.cx, 4), MulDivRound(y, base.cy, 8), MulDivRound(x + cx, base.cx, 4),
          MulDivRound(y + cy, base.cy, 8)};
}

HWND CreateFromTemplate(HINSTANCE module, const win::DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                        const std::wstring& templateName, bool modal) {
  // A child dialog needs a real owner. A popup quietly drops an owner that is not a window.
  bool child = (t.style & WS_CHILD) != 0;
  if (child && !IsWindow(owner)) return nullptr;
  if (owner && !IsWindow(owner)) owner = nullptr;
  LPARAM font = win::detail::MakeDialogFont(t);
  SIZE base = win::detail::DialogBaseUnitsOf(font);

  // WS_VISIBLE is cleared so the dialog stays hidden until WM_INITDIALOG has run.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (!child) style |= WS_POPUP;
  if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  RECT client = MapRect(base, 0, 0, t.cx, t.cy);
  RECT frame = client;
  // The template gives the client size, and the frame adds the non-client parts to it.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT at = MapRect(base, t.x, t.y, 0, 0);
  int x = at.left, y = at.top;
  if (!child) {
    RECT area{0, 0, win::kScreenWidth, win::kScreenHeight - win::kTaskBarHeight};
    // The dialog is centred on the owner's root window, or on the area, when DS_CENTER is set or
    // the position is 0,0. Otherwise the position is taken from the owner's client origin.
    if ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
      RECT around = area;
      if (owner) GetWindowRect(GetAncestor(owner, GA_ROOT), &around);
      x = around.left + ((around.right - around.left) - width) / 2;
      y = around.top + ((around.bottom - around.top) - height) / 2;
    } else if (owner) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
    // Kept inside the area. A 300-wide dialog in a 1000-wide area gets x between 0 and 700, and
    // one wider than the area is pinned to its left edge.
    x = std::clamp<int>(x, area.left, std::max<int>(area.left, area.right - width));
    y = std::clamp<int>(y, area.top, std::max<int>(area.top, area.bottom - height));
  }

  win::WindowSpec spec;
  spec.className = L"#32770";
  spec.text = t.caption;
  spec.style = style;
  spec.exStyle = exStyle;
  spec.rect = {x, y, x + width, y + height};
  spec.parent = owner;
  // Messages sent while the window is being created find no record yet, so they take DefDlgProcW's
  // default handling.
  spec.proc = DefDlgProcW;
  HWND dlg = win::CreateWindowObject(spec);
  if (!dlg) return nullptr;
  Dialog& d = D().dialogs[dlg];
  d.proc = proc;
  d.modal = modal;
  d.font = font;
  d.baseUnits = base;
  d.templateName = templateName;
  d.order = D().nextOrder++;

  for (const win::DialogItem& item : t.items) {
    RECT r = MapRect(base, item.x, item.y, item.cx, item.cy);
    // WS_CHILD is forced on every item, and the item id travels as the menu handle.
    HWND c = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, dlg,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), module, nullptr);
    // The font is deleted here and the slot zeroed, so WM_NCDESTROY passes 0 instead of the
    // deleted font. The half-made dialog is then destroyed.
    if (!c) {
      win::detail::DeleteDialogFont(font);
      if (Dialog* made = Find(dlg)) made->font = 0;
      Report(L"The dialog " + Describe(dlg) + L" cannot make its control " + std::to_wstring(item.id) +
             L" of class \"" + item.className + L"\"; the dialog is not shown.");
      DestroyWindow(dlg);
      return nullptr;
    }
    win::detail::LoadItemImage(module, c, item);
    SendMessageW(c, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  }
  // Making the controls may have destroyed the dialog, so it is checked before WM_INITDIALOG.
  if (!IsWindow(dlg)) return nullptr;
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // wParam carries the first tab stop. A nonzero result focuses it, and an edit field also gets
  // its text selected.
  LRESULT focus = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  if (focus && first && IsWindow(first)) FocusControl(first);
  // The dialog is shown only if WM_INITDIALOG did not end it, and only when it is modal or the
  // template asked for visibility. Only top-level dialogs report Opened.
  if (Dialog* again = Find(dlg); again && !again->ended && (modal || (t.style & WS_VISIBLE))) {
    ShowWindow(dlg, SW_SHOW);
    if (!child) Observe(dlg, win::DialogEvent::Opened);
  }
  return IsWindow(dlg) ? dlg : nullptr;
}

INT_PTR RunModal(HWND dlg, HWND owner) {
  HWND ownerRoot = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  // True only when this call disabled the owner, so an owner that was already disabled stays
  // disabled.
  bool disabledOwner = ownerRoot && IsWindowEnabled(ownerRoot);
  if (disabledOwner) EnableWindow(ownerRoot, FALSE);
  bool gaveUp = false;
  for (;;) {
    Dialog* d = Find(dlg);
    if (!d || d->ended || !IsWindow(dlg)) break;
    Guarded(dlg, [] { win::PumpMessages(); });
    d = Find(dlg);
    if (!d || d->ended) break;
    // The queue is idle: the windows due a paint get it before the next
    // step, a newly shown dialog its first.
    Guarded(dlg, [] { win::PaintDueWindows(); });
    d = Find(dlg);
    if (!d || d->ended) break;
    bool more = false;
    // A step whose handler failed was still a step: the loop goes on.
    if (D().source && !Guarded(dlg, [&] { more = D().source(dlg); })) more = true;
    if (more) continue;
    // The first time no input is left, the dialog is counted, reported and sent a Cancel press. If
    // it is still open when input is again lacking, EndDialog forces IDCANCEL.
    if (!gaveUp) {
      gaveUp = true;
      ++D().cancelledForWantOfInput;
      Report(win::Text(win::UserText::kDialogActionNoneLeft, {Describe(dlg)}));
      Guarded(dlg, [&] { PressButton(dlg, IDCANCEL); });
      Guarded(dlg, [] { win::PumpMessages(); });
      continue;
    }
    Report(win::Text(win::UserText::kDialogClosedAfterCancel, {Describe(dlg)}));
    EndDialog(dlg, IDCANCEL);
  }
  // IDCANCEL is returned when the record is already gone.
  INT_PTR result = IDCANCEL;
  if (Dialog* d = Find(dlg)) result = d->result;
  if (IsWindow(dlg)) {
    Observe(dlg, win::DialogEvent::Closing);
    // Closing is reported and the owner re-enabled while the dialog still exists, then the dialog
    // is destroyed.
    if (disabledOwner && IsWindow(ownerRoot)) EnableWindow(ownerRoot, TRUE);
    DestroyWindow(dlg);
  } else if (disabledOwner && IsWindow(ownerRoot)) {
    EnableWindow(ownerRoot, TRUE);
  }
  if (ownerRoot && IsWindow(ownerRoot) && IsWindowVisible(ownerRoot)) SetActiveWindow(ownerRoot);
  return result;
}

// WM_INITDIALOG and the WM_CTLCOLOR* range return the procedure's value itself rather than
// DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

}  // namespace

// --- creation ---------------------------------------------------------------------

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const win::DialogTemplate* t = win::FindDialogTemplate(module, templateName);
  if (!t) return nullptr;
  return CreateFromTemplate(module, *t, owner, proc, param, win::ResourceKey(templateName).Text(), false);
}

HWND CreateDialogIndirectParamW(HINSTANCE module, const win::DialogTemplate* t, HWND owner, DLGPROC proc,
                                LPARAM param) {
  if (!t) return nullptr;
  return CreateFromTemplate(module, *t, owner, proc, param, L"", false);
}

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const win::DialogTemplate* t = win::FindDialogTemplate(module, templateName);
  // Returns -1 when the template is missing or creation fails. Otherwise it returns the value
  // given to EndDialog.
  if (!t) return -1;
  win::DialogTemplate copy = *t;  // the module may go while the dialog runs
  // WS_CHILD is cleared, so a modal box is always a popup.
  copy.style &= ~WS_CHILD;
  HWND dlg = CreateFromTemplate(module, copy, owner, proc, param, win::ResourceKey(templateName).Text(), true);
  if (!dlg) return -1;
  return RunModal(dlg, owner);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const win::DialogTemplate* t, HWND owner, DLGPROC proc,
                                LPARAM param) {
  if (!t) return -1;
  win::DialogTemplate copy = *t;
  copy.style &= ~WS_CHILD;
  HWND dlg = CreateFromTemplate(module, copy, owner, proc, param, L"", true);
  if (!dlg) return -1;
  return RunModal(dlg, owner);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Dialog* d = Find(dialog);
  if (!d) return FALSE;
  // The result is stored on every call, even after the dialog ended, so the last call wins.
  d->result = result;
  if (d->ended) return TRUE;
  d->ended = true;
  // A modeless dialog is only hidden and stays until destroyed. A modal one is destroyed by
  // RunModal once it sees ended.
  if (!d->modal) {
    Observe(dialog, win::DialogEvent::Closing);
    ShowWindow(dialog, SW_HIDE);
  }
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (Dialog* d = Find(dialog); d && d->proc) {
    // Reset before each call, so a procedure that returns TRUE without setting DWLP_MSGRESULT
    // yields 0.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    INT_PTR r = d->proc(dialog, msg, wp, lp);
    if (msg == WM_INITDIALOG) return r;  // TRUE: focus the first control
    if (ReturnsDirectly(msg)) {
      if (r) return r;
    } else if (r) {
      return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    }
  }
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;  // no procedure: focus the first control
    case WM_CLOSE: {
      Dialog* d = Find(dialog);
      if (!d) return DefWindowProcW(dialog, msg, wp, lp);
      // Closing acts as a Cancel press, so a disabled Cancel button beeps instead.
      PressButton(dialog, IDCANCEL);
      return 0;
    }
    case DM_GETDEFID: {
      Dialog* d = Find(dialog);
      // An id set through DM_SETDEFID wins. Otherwise the first child reporting DLGC_DEFPUSHBUTTON
      // is used, and 0 means neither exists.
      if (d && d->defId) return MAKELONG(d->defId, static_cast<int>(DC_HASDEFID));
      for (HWND c : Children(dialog))
        if (win::detail::StyleOf(c) & WS_CHILD && (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
          return MAKELONG(GetDlgCtrlID(c), static_cast<int>(DC_HASDEFID));
      return 0;
    }
    case DM_SETDEFID: {
      Dialog* d = Find(dialog);
      if (!d) return FALSE;
      // The old default is found before defId changes. It is demoted to BS_PUSHBUTTON and the new
      // one promoted, each with a redraw.
      HWND old = DefaultButton(dialog);
      d->defId = static_cast<int>(wp);
      HWND now = GetDlgItem(dialog, d->defId);
      if (old && old != now && (SendMessageW(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (now && (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_GETFONT: {
      Dialog* d = Find(dialog);
      return d ? d->font : 0;
    }
    case WM_SETFONT:
      if (Dialog* d = Find(dialog)) d->font = static_cast<LPARAM>(wp);
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero lp means wp is the control itself. Otherwise a nonzero wp steps backwards from
      // the focus and zero steps forwards.
      HWND to = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(dialog, GetFocus(), wp != 0);
      FocusControl(to);
      return 0;
    }
    case WM_ERASEBKGND:
      return win::detail::EraseDialog(dialog, wp);
    case WM_PAINT:
      return DefWindowProcW(dialog, msg, wp, lp);
    case WM_NCDESTROY:
      // The controls went before the dialog: its font is free.
      if (Dialog* d = Find(dialog)) win::detail::DeleteDialogFont(d->font);
      // Erased last, after the font. From here on Find fails for this handle.
      D().dialogs.erase(dialog);
      return 0;
    case WM_DESTROY:
      // Reports Closing for a modeless dialog destroyed while shown and not ended. EndDialog has
      // already reported the others.
      if (Dialog* d = Find(dialog); d && !d->modal && !d->ended && IsWindowVisible(dialog))
        Observe(dialog, win::DialogEvent::Closing);
      return 0;
    default:
      return DefWindowProcW(dialog, msg, wp, lp);
  }
}

// --- the dialog keyboard --------------------------------------------------------

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  // Only messages for the dialog or its descendants are taken. Every message taken returns TRUE,
  // and it is dispatched unless consumed here.
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND target = msg->hwnd;
  if (msg->message == WM_KEYDOWN) {
    // The control's answer to WM_GETDLGCODE, given the key and the MSG, decides whether it keeps
    // the key.
    LRESULT code = SendMessageW(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (msg->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        FocusControl(GetNextDlgTabItem(dialog, GetFocus(), shift ? TRUE : FALSE));
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        // Arrows move within the group. An auto radio button gets clicked when focus arrives on
        // it.
        HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back ? TRUE : FALSE);
        if (next && next != GetFocus()) {
          FocusControl(next);
          LRESULT nextCode = SendMessageW(next, WM_GETDLGCODE, 0, 0);
          if ((nextCode & DLGC_RADIOBUTTON) &&
              (win::detail::StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageW(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        HWND focus = GetFocus();
        LRESULT fcode = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
        // A focused push button is pressed itself. Otherwise the default button is pressed, or
        // IDOK when there is none.
        if (focus && IsChild(dialog, focus) && (fcode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
          PressButton(dialog, GetDlgCtrlID(focus));
          return TRUE;
        }
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        int id = HIWORD(static_cast<UINT_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<UINT_PTR>(def)) : IDOK;
        PressButton(dialog, id);
        return TRUE;
      }
      case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) break;
        PressButton(dialog, IDCANCEL);
        return TRUE;
      default:
        break;
    }
  }
  // Tab, Return and Escape characters are swallowed unless the control wants them. Return and
  // Escape need DLGC_WANTALLKEYS; Tab needs DLGC_WANTTAB or DLGC_WANTALLKEYS.
  if (msg->message == WM_CHAR && (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    LRESULT code = SendMessageW(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS | (msg->wParam == VK_TAB ? DLGC_WANTTAB : 0)))) return TRUE;
    if (msg->wParam != VK_TAB && !(code & DLGC_WANTALLKEYS)) return TRUE;
    if (msg->wParam == VK_TAB && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) return TRUE;
  }
  DispatchMessageW(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) return nullptr;
  std::vector<HWND> kids = Children(dialog);
  if (kids.empty()) return nullptr;
  HWND from = control ? DialogChildOf(dialog, control) : nullptr;
  auto it = std::find(kids.begin(), kids.end(), from);
  int n = static_cast<int>(kids.size());
  // With no known control, a forward search starts at child 0 and a backward one at the last
  // child. For example, with n = 4 and start 3, the next step is 0.
  int start = it == kids.end() ? (previous ? 0 : n - 1) : static_cast<int>(it - kids.begin());
  for (int k = 1; k <= n; ++k) {
    // Adding n keeps the index non-negative: start 0, k 1 and n 4 give 3.
    int i = previous ? ((start - k) % n + n) % n : (start + k) % n;
    if (IsTabStop(kids[static_cast<std::size_t>(i)])) return kids[static_cast<std::size_t>(i)];
  }
  // When no child is a tab stop, the starting child comes back, or null if there was none.
  return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) return nullptr;
  std::vector<HWND> kids = Children(dialog);
  HWND from = control ? DialogChildOf(dialog, control) : nullptr;
  auto it = std::find(kids.begin(), kids.end(), from);
  // A control that is not among the children gives the first child.
  if (it == kids.end()) return kids.empty() ? nullptr : kids.front();
  // The group: from the last WS_GROUP at or before the control to the next one.
  std::size_t at = static_cast<std::size_t>(it - kids.begin());
  std::size_t first = at;
  while (first > 0 && !(win::detail::StyleOf(kids[first]) & WS_GROUP)) --first;
  // last is exclusive. For children 0 to 5 with WS_GROUP on 2 and 5 and the control at 3, the
  // group is 2, 3 and 4.
  std::size_t last = at + 1;
  while (last < kids.size() && !(win::detail::StyleOf(kids[last]) & WS_GROUP)) ++last;
  int n = static_cast<int>(last - first);
  int pos = static_cast<int>(at - first);
  for (int k = 1; k <= n; ++k) {
    int i = previous ? ((pos - k) % n + n) % n : (pos + k) % n;
    HWND c = kids[first + static_cast<std::size_t>(i)];
    // Group moves need only visibility and enablement, not WS_TABSTOP.
    if (IsWindowVisible(c) && IsWindowEnabled(c)) return c;
  }
  return from;
}

// --- units ----------------------------------------------------------------------

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Dialog* d = Find(dialog);
  if (!d || !rect) return FALSE;
  *rect = MapRect(d->baseUnits, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // The units of font 0: width in the low word, height in the high word.
  SIZE s = win::detail::DialogBaseUnitsOf(0);
  return MAKELONG(s.cx, s.cy);
}

// --- dialog items ------------------------------------------------------------------

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // The buffer is emptied first, so a missing item leaves an empty string.
  buffer[0] = L'\0';
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  return static_cast<UINT>(GetWindowTextW(item, buffer, maxCount));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  std::wstring t = win::detail::TextOf(item);
  // Accepts optional spaces, one sign, digits and optional spaces, and nothing else. Any other
  // text returns 0 with translated FALSE.
  std::size_t i = 0;
  while (i < t.size() && std::iswspace(static_cast<wint_t>(t[i]))) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) {
    // An unsigned read refuses a minus sign.
    if (!isSigned && t[i] == L'-') return 0;
    negative = t[i] == L'-';
    ++i;
  }
  std::size_t digits = i;
  unsigned long long v = 0;
  while (i < t.size() && t[i] >= L'0' && t[i] <= L'9') {
    v = v * 10 + static_cast<unsigned>(t[i] - L'0');
    // Parsing stops with 0 as soon as the value passes 32 bits.
    if (v > 0xFFFFFFFFull) return 0;
    ++i;
  }
  if (i == digits) return 0;
  while (i < t.size() && std::iswspace(static_cast<wint_t>(t[i]))) ++i;
  if (i != t.size()) return 0;
  // A signed value must fit a 32-bit int. "3000000000" fails when signed but translates when
  // unsigned.
  if (isSigned) {
    long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (s < INT32_MIN || s > INT32_MAX) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(static_cast<int>(s));
  }
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // With isSigned, value is read as an int, so the bits of -12 print as -12.
  std::wstring t = isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
  return SetDlgItemTextW(dialog, id, t.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog)) return FALSE;
  for (HWND c : Children(dialog)) {
    int id = GetDlgCtrlID(c);
    // Every child with an id in the range is set: the chosen id checked, the rest unchecked. Group
    // and style are not consulted.
    if (id >= first && id <= last) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

// --- the host's side --------------------------------------------------------------------

namespace win {

// Replaces any earlier source. Loops already running use the new one on their next step.
void SetDialogInputSource(DialogInputSource source) { D().source = std::move(source); }
void SetDialogObserver(DialogObserver observer) { D().observer = std::move(observer); }

// Dialogs not yet ended, oldest first by creation order.
std::vector<HWND> OpenDialogs() {
  std::vector<std::pair<std::uint64_t, HWND>> all;
  for (auto& [h, d] : D().dialogs)
    if (!d.ended) all.emplace_back(d.order, h);
  std::sort(all.begin(), all.end());
  std::vector<HWND> out;
  for (auto& [o, h] : all) out.push_back(h);
  return out;
}

// The newest visible dialog that is not a child.
HWND InnermostDialog() {
  std::vector<HWND> open = OpenDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (IsWindowVisible(*it) && !(detail::StyleOf(*it) & WS_CHILD)) return *it;
  return nullptr;
}

bool IsDialog(HWND hwnd) { return Find(hwnd) != nullptr; }
bool IsModalDialog(HWND hwnd) {
  Dialog* d = Find(hwnd);
  return d && d->modal;
}
std::wstring DialogTemplateName(HWND dialog) {
  Dialog* d = Find(dialog);
  return d ? d->templateName : L"";
}

// Counts since the last reset.
int DialogsCancelledForWantOfInput() { return D().cancelledForWantOfInput; }
void ResetDialogsCancelledForWantOfInput() { D().cancelledForWantOfInput = 0; }

SIZE DialogBaseUnits(HWND dialog) {
  Dialog* d = Find(dialog);
  // A window that is not a dialog gives {0,0}.
  return d ? d->baseUnits : SIZE{0, 0};
}

}  // namespace win
