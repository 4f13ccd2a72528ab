// The "EDIT" class: single-line (auto-scrolling or bounded by its width)
// and basic multi-line editing, read-only and number-only fields, the
// selection, a text limit, and change and focus notifications.
#include <algorithm>
#include <cwctype>

#include "controls_internal.h"
#include "win/sinks.h"

namespace win::detail {
namespace {

// Stands for "no limit set": EM_LIMITTEXT 0 restores it, and WM_SETTEXT truncates only when the
// limit is below it.
constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;

// Per-window edit state, created at WM_CREATE and dropped at WM_NCDESTROY; anchor and caret are
// character indices into text, in either order.
struct Edit {
  std::wstring text;
  std::size_t anchor = 0;  // selection: anchor .. caret
  std::size_t caret = 0;
  std::size_t limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  LPARAM font = 0;
  // Set to '*' by ES_PASSWORD at creation and replaced by EM_SETPASSWORDCHAR; the painter reads it
  // through EditState.
  wchar_t password = 0;
};
ControlState<Edit> edits;

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

std::size_t SelStart(const Edit& e) { return std::min(e.anchor, e.caret); }
std::size_t SelEnd(const Edit& e) { return std::max(e.anchor, e.caret); }

// Marks a change made by the user: sets the modified flag, redraws, then sends EN_UPDATE before
// EN_CHANGE.
void Changed(HWND h, Edit& e) {
  e.modified = true;
  Redraw(h);
  NotifyParent(h, EN_UPDATE);
  NotifyParent(h, EN_CHANGE);
}

// Replaces the selection with `what` as typed or pasted: refused (beep)
// past the limit, or when a single-line field without ES_AUTOHSCROLL would
// grow past its width.
bool ReplaceSelection(HWND h, Edit& e, std::wstring what, bool notify) {
  DWORD style = StyleOf(h);
  if (!(style & ES_MULTILINE)) {
    // A single-line field keeps only the text before the first CR or LF.
    auto nl = what.find_first_of(L"\r\n");
    if (nl != std::wstring::npos) what.resize(nl);
  }
  if (style & ES_UPPERCASE)
    for (auto& c : what) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  if (style & ES_LOWERCASE)
    for (auto& c : what) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  std::size_t start = SelStart(e), end = SelEnd(e);
  // room is how many characters fit under the limit once the selection is removed; e.g. limit 10,
  // text 8 and a selection of 3 give 10 - min(10, 5) = 5. The min keeps the subtraction from
  // wrapping when the text is already over the limit.
  std::size_t room = e.limit - std::min(e.limit, e.text.size() - (end - start));
  bool cut = what.size() > room;
  if (cut) what.resize(room);
  std::wstring next = e.text.substr(0, start) + what + e.text.substr(end);
  // The width check runs only when the text would grow, so deletions always pass; a refused change
  // leaves the text and the selection as they were.
  if (!(style & (ES_MULTILINE | ES_AUTOHSCROLL)) && next.size() > e.text.size() && !EditTextFits(h, next)) {
    MessageBeep(0);
    return false;
  }
  // Cut-down input is still inserted, then signalled with a beep and EN_MAXTEXT, and the call
  // returns false.
  if (cut) {
    MessageBeep(0);
    NotifyParent(h, EN_MAXTEXT);
  }
  // An empty insertion over an empty selection changes nothing, so nothing is notified.
  if (next == e.text && what.empty() && start == end) return !cut;
  e.text = std::move(next);
  // The selection collapses to a caret just after the inserted text.
  e.anchor = e.caret = start + what.size();
  if (notify) Changed(h, e);
  return !cut;
}

// Start -1 collapses the selection onto the caret; otherwise both ends are clamped, so a negative
// or past-the-end position becomes the text length.
void SetSel(Edit& e, LPARAM start, LPARAM end) {
  std::size_t n = e.text.size();
  if (start == -1) {  // no selection: the caret stays
    e.anchor = e.caret;
    return;
  }
  auto clamp = [n](LPARAM v) { return (v < 0 || static_cast<std::size_t>(v) > n) ? n : static_cast<std::size_t>(v); };
  e.anchor = clamp(start);
  e.caret = clamp(end);
}

// The high bit of GetKeyState is set while the key is down.
bool Shift() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Without Shift the anchor follows the caret and the selection collapses; with Shift the anchor
// stays and the selection stretches.
void MoveCaret(Edit& e, std::size_t to) {
  e.caret = to;
  if (!Shift()) e.anchor = to;
}

}  // namespace

// The parts of an edit field the painter needs.
bool EditState(HWND h, std::wstring* text, std::size_t* selStart, std::size_t* selEnd, bool* focused,
               wchar_t* password) {
  // Returns false for a window without state; each non-null pointer gets one part, with the
  // selection ordered so that start <= end.
  Edit* e = edits.Find(h);
  if (!e) return false;
  if (text) *text = e->text;
  if (selStart) *selStart = SelStart(*e);
  if (selEnd) *selEnd = SelEnd(*e);
  if (focused) *focused = e->focused;
  if (password) *password = e->password;
  return true;
}
std::size_t EditCaret(HWND h) {
  Edit* e = edits.Find(h);
  return e ? e->caret : 0;
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      Edit& e = edits.Of(h);
      // The creation name becomes the first text, with no limit check, conversion or notification.
      e.text = (cs && cs->lpszName) ? cs->lpszName : L"";
      if (cs && (cs->style & ES_PASSWORD)) e.password = L'*';
      return 0;
    }
    case WM_NCDESTROY:
      edits.Drop(h);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Only a multi-line field with ES_WANTRETURN also asks for Return and the other dialog keys.
      if ((StyleOf(h) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      Edit& e = edits.Of(h);
      e.text = lp ? reinterpret_cast<const wchar_t*>(lp) : L"";
      // Set text goes round ReplaceSelection, so there is no case conversion, line-break cut or
      // width check; only an explicitly set limit truncates it. It clears the modified flag, yet
      // still sends EN_UPDATE and EN_CHANGE.
      if (e.text.size() > e.limit && e.limit < kDefaultLimit) e.text.resize(e.limit);
      e.anchor = e.caret = 0;
      e.modified = false;
      Redraw(h);
      NotifyParent(h, EN_UPDATE);
      NotifyParent(h, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<wchar_t*>(lp);
      if (!buffer || wp == 0) return 0;
      const std::wstring& t = edits.Of(h).text;
      std::size_t n = std::min<std::size_t>(t.size(), wp - 1);
      std::copy_n(t.data(), n, buffer);
      buffer[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(edits.Of(h).text.size());
    case WM_SETFONT:
      edits.Of(h).font = static_cast<LPARAM>(wp);
      if (lp) Redraw(h);
      return 0;
    case WM_GETFONT:
      return edits.Of(h).font;
    case EM_GETSEL: {
      Edit& e = edits.Of(h);
      auto s = static_cast<DWORD>(SelStart(e)), en = static_cast<DWORD>(SelEnd(e));
      if (wp) *reinterpret_cast<DWORD*>(wp) = s;
      if (lp) *reinterpret_cast<DWORD*>(lp) = en;
      // Positions above 0xFFFF do not fit the packed result, which is then -1; the pointers still
      // receive the full values.
      if (s > 0xFFFF || en > 0xFFFF) return -1;
      return MAKELONG(static_cast<int>(s), static_cast<int>(en));
    }
    case EM_SETSEL:
      // wp and lp pass through int, so -1 reaches SetSel as -1.
      SetSel(edits.Of(h), static_cast<LPARAM>(static_cast<int>(wp)), static_cast<LPARAM>(static_cast<int>(lp)));
      Redraw(h);
      return 0;
    case EM_REPLACESEL: {
      Edit& e = edits.Of(h);
      ReplaceSelection(h, e, lp ? reinterpret_cast<const wchar_t*>(lp) : L"", true);
      return 0;
    }
    case EM_LIMITTEXT: {
      Edit& e = edits.Of(h);
      // wp 0 restores the default limit; a lower limit does not cut text that is already there.
      e.limit = wp == 0 ? kDefaultLimit : static_cast<std::size_t>(wp);
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(edits.Of(h).limit);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(h);
      style = wp ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(style));
      Redraw(h);
      return TRUE;
    }
    case EM_GETMODIFY:
      return edits.Of(h).modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      edits.Of(h).modified = wp != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      edits.Of(h).password = static_cast<wchar_t>(wp);
      Redraw(h);
      return 0;
    case EM_GETLINECOUNT: {
      const std::wstring& t = edits.Of(h).text;
      // Counts LF characters, so text without a line break has one line.
      return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), L'\n'));
    }
    case EM_SCROLLCARET:
    case EM_CANUNDO:
      return 0;
    case WM_SETFOCUS: {
      edits.Of(h).focused = true;
      Redraw(h);
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      edits.Of(h).focused = false;
      Redraw(h);
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(h)) return 0;
      bool had = edits.Of(h).focused;
      SetFocus(h);
      Edit& e = edits.Of(h);
      int x = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp)));
      // The click's x is sign-extended and mapped to a character index; holding Shift extends the
      // selection to it.
      MoveCaret(e, EditCharFromX(h, e.text, x));
      (void)had;
      Redraw(h);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      Edit& e = edits.Of(h);
      // A double-click selects the whole text.
      e.anchor = 0;
      e.caret = e.text.size();
      Redraw(h);
      return 0;
    }
    case WM_KEYDOWN: {
      Edit& e = edits.Of(h);
      std::size_t n = e.text.size();
      switch (wp) {
        case VK_LEFT:
          MoveCaret(e, e.caret > 0 ? e.caret - 1 : 0);
          break;
        case VK_RIGHT:
          MoveCaret(e, std::min(n, e.caret + 1));
          break;
        case 0x24:  // VK_HOME
          MoveCaret(e, 0);
          break;
        case 0x23:  // VK_END
          MoveCaret(e, n);
          break;
        case 0x2E:  // VK_DELETE
          if (StyleOf(h) & ES_READONLY) {
            MessageBeep(0);
            break;
          }
          // With no selection, Delete takes the character after the caret, and at the end of the
          // text it does nothing.
          if (e.anchor == e.caret) {
            if (e.caret >= n) break;
            e.anchor = e.caret + 1;
          }
          ReplaceSelection(h, e, L"", true);
          break;
        default:
          return 0;
      }
      Redraw(h);
      return 0;
    }
    case WM_CHAR: {
      Edit& e = edits.Of(h);
      wchar_t c = static_cast<wchar_t>(wp);
      DWORD style = StyleOf(h);
      // Ctrl+A arrives as character 1 and selects everything, even in a read-only field.
      if (c == 1) {  // Ctrl+A
        e.anchor = 0;
        e.caret = e.text.size();
        Redraw(h);
        return 0;
      }
      // Tab, Escape and Return in a single-line field are left to the dialog.
      if (c == VK_TAB || c == VK_ESCAPE) return 0;
      if (c == VK_RETURN && !(style & ES_MULTILINE)) return 0;
      if (style & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      if (c == VK_BACK) {
        // Backspace with no selection removes the character before the caret, and at position 0 it
        // does nothing.
        if (e.anchor == e.caret) {
          if (e.caret == 0) return 0;
          e.anchor = e.caret - 1;
        }
        ReplaceSelection(h, e, L"", true);
        return 0;
      }
      if (c == VK_RETURN) {
        // Return inserts CR LF, which counts as two characters against the limit.
        ReplaceSelection(h, e, L"\r\n", true);
        return 0;
      }
      if (c < 0x20) return 0;
      // ES_NUMBER accepts only the ASCII digits 0 to 9.
      if ((style & ES_NUMBER) && !(c >= L'0' && c <= L'9')) {
        MessageBeep(0);
        return 0;
      }
      ReplaceSelection(h, e, std::wstring(1, c), true);
      return 0;
    }
    case WM_PAINT:
      PaintEdit(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
