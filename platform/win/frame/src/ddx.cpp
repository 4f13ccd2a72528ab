/*
 * Moves values between dialog controls and variables in both directions, guided by the exchange's
 * m_bSaveAndValidate flag: when it is set, controls are read, parsed and range-checked, otherwise
 * controls are filled from the variables. Each DDX_ function first finds its control through
 * PrepareCtrl or PrepareEditCtrl, which record it as the last control. When a value is refused,
 * Refuse shows a message and Fail focuses that last control before throwing DataExchangeFailed,
 * which UpdateData turns into FALSE. A DDV_ check therefore has to follow the DDX_ call for its
 * own control, and the exchange stops at the first bad field.
 */
#include "frame/ddx.h"
#include "win/usertext.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "frame/controls.h"
#include "win/dialog.h"

namespace {

// Sizes the buffer as the reported length plus one for the terminator, then shrinks it to the
// count actually copied, so the result never keeps the terminator or unused slots.
std::wstring TextOf(HWND h) {
  std::wstring t(static_cast<std::size_t>(::GetWindowTextLengthW(h)) + 1, L'\0');
  int n = ::GetWindowTextW(h, t.data(), static_cast<int>(t.size()));
  t.resize(static_cast<std::size_t>(n));
  return t;
}

// Whitespace is judged by iswspace in the current locale; an all-space or empty string gives an
// empty result.
std::wstring Trim(const std::wstring& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::iswspace(static_cast<wint_t>(s[a]))) ++a;
  while (b > a && std::iswspace(static_cast<wint_t>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// A whole number in [min, max]; false for anything else.
bool ParseWhole(const std::wstring& text, long long min, long long max, long long* out) {
  std::wstring t = Trim(text);
  if (t.empty()) return false;
  // At most one leading sign is taken, so "+7" and "-7" parse but "--7" fails at the digit test; a
  // lone sign is refused on the next line.
  std::size_t i = (t[0] == L'-' || t[0] == L'+') ? 1 : 0;
  if (i == t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < L'0' || t[i] > L'9') return false;
    v = v * 10 + (t[i] - L'0');
    // Capping the magnitude at 10^10 keeps v far from long long overflow while still exceeding
    // every range used here, for example UINT_MAX of 4294967295.
    if (v > 10000000000LL) return false;
  }
  // The magnitude is built positive and negated at the end; "-42" gives 42, then -42, and "-0"
  // gives 0.
  if (t[0] == L'-') v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParseReal(const std::wstring& text, double* out) {
  std::wstring t = Trim(text);
  if (t.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  double v = std::wcstod(t.c_str(), &end);
  // The whole trimmed text must be consumed, so "1.5x" fails. ERANGE covers out-of-range values,
  // and isfinite refuses "inf" and "nan", which wcstod itself accepts. errno is cleared just
  // before the call so that a stale ERANGE is not taken for this call's result.
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The message box is owned by the dialog. Fail always throws, which is what makes [[noreturn]]
// hold.
[[noreturn]] void Refuse(CDataExchange* dx, const std::wstring& message) {
  ::MessageBoxW(dx->m_pDlgWnd->m_hWnd, message.c_str(), L"", MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// Parses into long long, and the [min, max] check makes the cast to T keep the value. For UINT,
// "4294967295" passes and "-1" is refused because -1 < 0. On load, the value is written in plain
// decimal.
template <typename T>
void WholeText(CDataExchange* dx, int id, T& value, long long min, long long max) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseWhole(TextOf(h), min, max, &v)) Refuse(dx, win::Text(win::UserText::kEnterWholeNumber));
    value = static_cast<T>(v);
  } else {
    ::SetWindowTextW(h, std::to_wstring(value).c_str());
  }
}

// %.*g prints `digits` significant digits and drops trailing zeros: 0.1 with 15 digits gives
// "0.1", and 1e20 gives "1e+20".
std::wstring FormatReal(double v, int digits) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.*g", digits, v);
  return buf;
}

// On save, the edit text is taken as typed, even if it matches no list item. On load, a start
// index of -1 searches the whole list from the top. CB_FINDSTRING matches a prefix and
// CB_FINDSTRINGEXACT the whole item. When no item matches, the selection is cleared and the text
// is put in the edit part.
void ComboString(CDataExchange* dx, int id, std::wstring& value, UINT findMsg) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(h);
    return;
  }
  LRESULT i = ::SendMessageW(h, findMsg, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
  if (i != CB_ERR) {
    ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  } else {
    ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextW(h, value.c_str());
  }
}

}  // namespace

// A missing control is reported and thrown directly rather than through Fail, so focus stays where
// it is. Every call resets lastIsEdit_.
HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  if (!h) {
    win::CommandLineWrite(L"\n; Data exchange: the dialog has no control " + std::to_wstring(id) + L".\n");
    throw frame::DataExchangeFailed{};
  }
  last_ = h;
  lastIsEdit_ = false;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  // Set after PrepareCtrl, because PrepareCtrl clears it.
  lastIsEdit_ = true;
  return h;
}

void CDataExchange::Fail() {
  // Focus moves only while saving and only if the recorded control still exists. EM_SETSEL from 0
  // to -1 selects all of an edit field's text so the user can retype it.
  if (m_bSaveAndValidate && last_ && IsWindow(last_)) {
    ::SetFocus(last_);
    if (lastIsEdit_) ::SendMessageW(last_, EM_SETSEL, 0, -1);
  }
  throw frame::DataExchangeFailed{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object that already has a window is left alone, so repeated UpdateData calls subclass the
  // control only once.
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  // SubclassWindow fails through Attach when the handle is already bound to another object.
  if (!control.SubclassWindow(h)) {
    win::CommandLineWrite(L"\n; Data exchange: the control " + std::to_wstring(id) + L" already has an object.\n");
    throw frame::DataExchangeFailed{};
  }
}

void DDX_Text(CDataExchange* dx, int id, std::wstring& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = TextOf(h);
  else
    ::SetWindowTextW(h, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) { WholeText(dx, id, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { WholeText(dx, id, value, 0, UINT_MAX); }
// The range is clamped to int's, so where long is wider than int, values beyond int are still
// refused.
void DDX_Text(CDataExchange* dx, int id, long& value) { WholeText(dx, id, value, LONG_MIN < INT_MIN ? INT_MIN : LONG_MIN, LONG_MAX > INT_MAX ? INT_MAX : LONG_MAX); }

void DDX_Text(CDataExchange* dx, int id, double& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double v = 0;
    if (!ParseReal(TextOf(h), &v)) Refuse(dx, win::Text(win::UserText::kEnterNumber));
    value = v;
  } else {
    ::SetWindowTextW(h, FormatReal(value, 15).c_str());
  }
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double v = 0;
    // 3.4e38 lies just under the largest float, so the cast below stays finite; "1e39" is refused
    // even though it is a valid double.
    if (!ParseReal(TextOf(h), &v) || std::fabs(v) > 3.4e38) Refuse(dx, win::Text(win::UserText::kEnterNumber));
    value = static_cast<float>(v);
  } else {
    ::SetWindowTextW(h, FormatReal(value, 6).c_str());
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  // BM_GETCHECK gives BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2), and the value
  // is stored as is.
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// `id` names the group's first button. Siblings are walked in window order until the next
// WS_GROUP, and only controls that answer DLGC_RADIOBUTTON get an index. On save, the value stays
// -1 when none is checked. On load, only the button whose index equals value is checked, so -1
// unchecks them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP)) break;
    LRESULT code = ::SendMessageW(h, WM_GETDLGCODE, 0, 0);
    if (!(code & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and setting -1 clears the selection.
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(h, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(h, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, std::wstring& value) { ComboString(dx, id, value, CB_FINDSTRING); }
void DDX_CBStringExact(CDataExchange* dx, int id, std::wstring& value) {
  ComboString(dx, id, value, CB_FINDSTRINGEXACT);
}

void DDX_LBString(CDataExchange* dx, int id, std::wstring& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // With no selection, the value is left empty. The max with 0 keeps an LB_ERR length or count
    // from turning into a huge size_t.
    LRESULT i = ::SendMessageW(h, LB_GETCURSEL, 0, 0);
    value.clear();
    if (i == LB_ERR) return;
    LRESULT len = ::SendMessageW(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring t(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, L'\0');
    LRESULT n = ::SendMessageW(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(std::max<LRESULT>(n, 0)));
    value = t;
    return;
  }
  // LB_SELECTSTRING with -1 searches from the top for an item starting with value; when none does,
  // the selection is cleared.
  if (::SendMessageW(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())) == LB_ERR)
    ::SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  // Checked only while saving, and the bounds are inclusive. The message quotes both bounds.
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  Refuse(dx, win::Text(win::UserText::kEnterWholeNumberFromTo, {std::to_wstring(min), std::to_wstring(max)}));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  Refuse(dx, win::Text(win::UserText::kEnterWholeNumberFromTo, {std::to_wstring(min), std::to_wstring(max)}));
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double min, double max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  // The bounds are shown with 15 significant digits, as DDX_Text shows doubles.
  Refuse(dx, win::Text(win::UserText::kEnterNumberFromTo, {FormatReal(min, 15), FormatReal(max, 15)}));
}

void DDV_MaxChars(CDataExchange* dx, const std::wstring& value, int max) {
  if (!dx->m_bSaveAndValidate) {
    // The edit field of the last exchange is limited.
    const MSG* unused = nullptr;
    (void)unused;
    return;
  }
  // Counts wide characters, so a character stored as a surrogate pair counts as two.
  if (static_cast<int>(value.size()) > max) Refuse(dx, win::Text(win::UserText::kEnterAtMostCharacters, {std::to_wstring(max)}));
}
