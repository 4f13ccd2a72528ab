// What the control classes share.
#include <map>

#include "controls_internal.h"

namespace win::detail {

// Sends WM_COMMAND with the control's id in the low word of wParam, the code in the high word and
// the control's handle as lParam. A control without a parent notifies no one.
void NotifyParent(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(IdOf(control), static_cast<int>(code)),
               reinterpret_cast<LPARAM>(control));
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
int IdOf(HWND h) { return GetDlgCtrlID(h); }

std::wstring TextOf(HWND h) {
  // The extra character leaves room for the terminating null that GetWindowTextW writes. The
  // resize then trims the buffer to the count of characters actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  int n = GetWindowTextW(h, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

}  // namespace win::detail

namespace win {
namespace {
std::map<int, bool>& Keys() {
  static std::map<int, bool> keys;
  return keys;
}
}  // namespace

std::wstring VisibleText(std::wstring_view text) {
  std::wstring out;
  // A lone '&' is dropped and "&&" yields one '&', so "&Save && Quit" becomes "Save & Quit". A
  // trailing single '&' is dropped as well.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == L'&') {
      out += L'&';
      ++i;
    }
  }
  return out;
}

void SetKeyDown(int vk, bool down) {
  if (down)
    Keys()[vk] = true;
  else
    Keys().erase(vk);
}

}  // namespace win

// A key reads as down only while SetKeyDown has left it in the map. Then only the high bit is set
// (0x8000), and a toggle state is never reported.
SHORT GetKeyState(int vk) { return win::Keys().count(vk) ? static_cast<SHORT>(0x8000) : 0; }
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }
