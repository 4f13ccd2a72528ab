// The "BUTTON" class: push, default push, check, radio, three-state, group
// box and owner-drawn buttons.
#include "controls_internal.h"
#include "win/dialog.h"

namespace win::detail {
namespace {

// Per-button state: the check value (BST_*), whether a mouse or space-key press is held, the
// focus, the font handle given by WM_SETFONT, and the image with its type.
struct Button {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  LPARAM font = 0;
  WPARAM imageType = IMAGE_BITMAP;
  LPARAM image = 0;
};
ControlState<Button> buttons;

DWORD Type(HWND h) { return StyleOf(h) & BS_TYPEMASK; }
bool IsCheckType(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// An automatic radio button that was clicked clears the other automatic
// radio buttons of its group.
void ClearGroup(HWND h) {
  HWND dialog = GetParent(h);
  if (!dialog) return;
  // Walks the group forward until it wraps back to h or runs out. Each automatic radio button is
  // unchecked through BM_SETCHECK, so it also repaints.
  for (HWND c = GetNextDlgGroupItem(dialog, h, FALSE); c && c != h; c = GetNextDlgGroupItem(dialog, c, FALSE)) {
    if (Type(c) == BS_AUTORADIOBUTTON) SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// A disabled button ignores clicks. Group boxes neither change nor notify. Every other kind sends
// BN_CLICKED, and the automatic kinds change their check value first.
void Click(HWND h) {
  if (!IsWindowEnabled(h)) return;
  Button& b = buttons.Of(h);
  switch (Type(h)) {
    case BS_AUTOCHECKBOX:
      b.check = b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      Redraw(h);
      break;
    case BS_AUTO3STATE:
      // Cycles 0 → 1 → 2 → 0: unchecked, checked, indeterminate.
      b.check = (b.check + 1) % 3;
      Redraw(h);
      break;
    case BS_AUTORADIOBUTTON:
      b.check = BST_CHECKED;
      ClearGroup(h);
      Redraw(h);
      break;
    case BS_GROUPBOX:
      return;
    default:
      break;
  }
  NotifyParent(h, BN_CLICKED);
}

}  // namespace

bool ButtonPushed(HWND h) {
  // Uses Find rather than Of, so painting never creates state for a button.
  Button* b = buttons.Find(h);
  return b && b->pushed;
}

LPARAM ButtonImage(HWND h, WPARAM* type) {
  Button* b = buttons.Find(h);
  if (!b) return 0;
  if (type) *type = b->imageType;
  return b->image;
}

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCDESTROY:
      buttons.Drop(h);
      return 0;
    case WM_GETDLGCODE: {
      DWORD t = Type(h);
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (IsRadioType(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case BM_GETCHECK: {
      DWORD t = Type(h);
      return (IsCheckType(t) || IsRadioType(t)) ? static_cast<LRESULT>(buttons.Of(h).check) : 0;
    }
    case BM_SETCHECK: {
      DWORD t = Type(h);
      if (!IsCheckType(t) && !IsRadioType(t)) return 0;
      WPARAM v = wp;
      // Only three-state kinds keep BST_INDETERMINATE. Any value above it is taken as checked, so
      // wp = 5 stores BST_CHECKED.
      if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
      if (v > BST_INDETERMINATE) v = BST_CHECKED;
      Button& b = buttons.Of(h);
      if (b.check != v) {
        b.check = v;
        Redraw(h);
      }
      return 0;
    }
    case BM_GETSTATE: {
      Button& b = buttons.Of(h);
      return static_cast<LRESULT>(b.check | (b.pushed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0));
    }
    case BM_SETSTATE:
      buttons.Of(h).pushed = wp != 0;
      Redraw(h);
      return 0;
    case BM_SETSTYLE: {
      // Only the low 16 bits of the style are replaced. A nonzero low word of lParam asks for a
      // repaint.
      DWORD style = (StyleOf(h) & ~0xFFFFu) | (static_cast<DWORD>(wp) & 0xFFFF);
      SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (LOWORD(static_cast<UINT_PTR>(lp))) Redraw(h);
      return 0;
    }
    case BM_CLICK:
      Click(h);
      return 0;
    case BM_SETIMAGE: {
      Button& b = buttons.Of(h);
      LPARAM old = b.image;
      b.imageType = wp;
      b.image = lp;
      Redraw(h);
      // The previous image is returned whatever its type, and the new type replaces the old one.
      return old;
    }
    case BM_GETIMAGE:
      // An image is returned only when the requested type matches the stored one; otherwise the
      // result is 0.
      return buttons.Of(h).imageType == wp ? buttons.Of(h).image : 0;
    case WM_SETFONT:
      buttons.Of(h).font = static_cast<LPARAM>(wp);
      if (lp) Redraw(h);
      return 0;
    case WM_GETFONT:
      return buttons.Of(h).font;
    case WM_SETTEXT: {
      // DefWindowProcW stores the new text before the repaint, so the repaint shows it.
      LRESULT r = DefWindowProcW(h, msg, wp, lp);
      Redraw(h);
      return r;
    }
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case WM_SETFOCUS:
      buttons.Of(h).focused = true;
      Redraw(h);
      if (StyleOf(h) & BS_NOTIFY) NotifyParent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      Button& b = buttons.Of(h);
      b.focused = false;
      // Losing the focus cancels a held press, so a later release or key-up does not click.
      b.pushed = false;
      Redraw(h);
      if (StyleOf(h) & BS_NOTIFY) NotifyParent(h, BN_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      DWORD t = Type(h);
      if (t == BS_GROUPBOX) return 0;
      // Radio, owner-drawn and BS_NOTIFY buttons report double clicks. Every other kind treats a
      // double click as another press.
      if (IsRadioType(t) || t == BS_OWNERDRAW || (StyleOf(h) & BS_NOTIFY)) {
        NotifyParent(h, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
      if (Type(h) == BS_GROUPBOX || !IsWindowEnabled(h)) return 0;
      SetFocus(h);
      // The window that lost the focus may have taken it back (a field
      // refusing its text): the press is over, and its release clicks
      // nothing.
      if (GetFocus() != h) return 0;
      buttons.Of(h).pushed = true;
      Redraw(h);
      return 0;
    case WM_LBUTTONUP: {
      Button* b = buttons.Find(h);
      // A release clicks only after a press that started on this button.
      if (!b || !b->pushed) return 0;
      b->pushed = false;
      Redraw(h);
      RECT r;
      GetClientRect(h, &r);
      // The coordinates are sign-extended through short, so a release left of or above the client
      // area is negative and fails PtInRect. For example, x = -3 gives no click.
      POINT p{static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp))), static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp)))};
      if (PtInRect(&r, p)) Click(h);
      return 0;
    }
    case WM_KEYDOWN:
      // Space presses every kind except a group box, and the matching key-up below clicks the
      // button.
      if (wp == VK_SPACE && Type(h) != BS_GROUPBOX) {
        buttons.Of(h).pushed = true;
        Redraw(h);
      }
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE) {
        Button* b = buttons.Find(h);
        if (b && b->pushed) {
          b->pushed = false;
          Redraw(h);
          Click(h);
        }
      }
      return 0;
    case WM_PAINT:
      PaintButton(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
