// Window procedures of the built-in control classes, and what the controls
// share: their per-window state, notifications to the parent, fonts and
// colours.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/commctrl.h"
#include "win/controls.h"
#include "win/window.h"

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

namespace win::detail {

class ListModel;

LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);

// Per-window state of one control class, made on first use and dropped at
// WM_NCDESTROY (see ControlState::Drop).
template <typename T>
class ControlState {
 public:
  T& Of(HWND h) {
    auto& p = map_[h];
    if (!p) p = std::make_unique<T>();
    return *p;
  }
  T* Find(HWND h) {
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second.get();
  }
  void Drop(HWND h) { map_.erase(h); }

 private:
  std::map<HWND, std::unique_ptr<T>> map_;
};

// WM_COMMAND to the control's parent: MAKEWPARAM(id, code), the control.
void NotifyParent(HWND control, UINT code);
DWORD StyleOf(HWND h);
int IdOf(HWND h);
// The control's window text (through WM_GETTEXT).
std::wstring TextOf(HWND h);

}  // namespace win::detail

namespace win::detail {
// Painting and measuring of the controls (controls_paint.cpp).
void PaintButton(HWND h);
void PaintStatic(HWND h);
void PaintEdit(HWND h);
void PaintListBox(HWND h);
void PaintComboBox(HWND h);
void PaintListView(HWND h);
void PaintTabControl(HWND h);
// Whether the text fits the width of a single-line edit field.
bool EditTextFits(HWND h, const std::wstring& text);
// The caret position nearest to x pixels of the edit's client area.
std::size_t EditCharFromX(HWND h, const std::wstring& text, int x);
// A memory DC for measuring, shared by the controls and the dialogs.
HDC MeasureDc();
// The height of one line of a control's font, and a text's width in it.
int LineHeight(HWND h);
int TextWidth(HWND h, const std::wstring& text);

// State the painters read.
bool ButtonPushed(HWND h);
LPARAM ButtonImage(HWND h, WPARAM* type);
LPARAM StaticImage(HWND h, WPARAM type);
std::size_t EditCaret(HWND h);
bool EditState(HWND h, std::wstring* text, std::size_t* selStart, std::size_t* selEnd, bool* focused,
               wchar_t* password);
const ListModel* ListBoxModel(HWND h, int* top, int* caret, bool* focused, const std::vector<int>** tabs);
const ListModel* ComboModel(HWND h, bool* dropped, bool* focused, std::wstring* fieldText);
// The edit field of a drop-down combo box, or null.
HWND ComboEdit(HWND h);
// What a list view shows: ListViewLookOf (listview_look.h).
bool TabPaintData(HWND h, std::vector<std::wstring>* texts, int* current, bool* focused);
// A tab's rectangle in the control's client area, and the height of the tab row.
RECT TabRect(HWND h, int i);
int TabRowHeight(HWND h);
}  // namespace win::detail

namespace win::detail {
// A user's choice of a combo box row (drop down, choose, close).
void ComboUserSelect(HWND h, int row);
}  // namespace win::detail
