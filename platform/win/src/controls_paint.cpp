// Painting of the controls (drawn once win/gdi.h is there).
#include "controls_internal.h"
#include "dialog_internal.h"
#include "win/commctrl.h"
#include "win/dialog_driver.h"

namespace win::detail {
void PaintButton(HWND h) { ValidateRect(h, nullptr); }
void PaintStatic(HWND h) { ValidateRect(h, nullptr); }
void PaintEdit(HWND h) { ValidateRect(h, nullptr); }
void PaintListBox(HWND h) { ValidateRect(h, nullptr); }
void PaintComboBox(HWND h) { ValidateRect(h, nullptr); }
void PaintListView(HWND h) { ValidateRect(h, nullptr); }
void PaintTabControl(HWND h) { ValidateRect(h, nullptr); }
bool EditTextFits(HWND, const std::wstring&) { return true; }
std::size_t EditCharFromX(HWND, const std::wstring& text, int) { return text.size(); }
int LineHeight(HWND) { return 13; }
int TextWidth(HWND, const std::wstring& t) { return static_cast<int>(t.size()) * 6; }
LPARAM MakeDialogFont(const DialogTemplate&) { return 0; }
SIZE DialogBaseUnitsOf(LPARAM) { return {6, 13}; }
void LoadItemImage(HINSTANCE, HWND, const DialogItem&) {}
LRESULT EraseDialog(HWND, WPARAM) { return 1; }
}  // namespace win::detail
BOOL ImageList_GetIconSize(HIMAGELIST, int* cx, int* cy) { if (cx) *cx = 0; if (cy) *cy = 0; return FALSE; }
namespace win {
bool SnapshotDialog(HWND, const std::string&, std::wstring* error) {
  if (error) *error = L"pictures are not available";
  return false;
}
}  // namespace win
HIMAGELIST ImageList_Create(int, int, UINT, int, int) { return nullptr; }
BOOL ImageList_Destroy(HIMAGELIST) { return FALSE; }
int ImageList_Add(HIMAGELIST, HBITMAP, HBITMAP) { return -1; }
int ImageList_AddMasked(HIMAGELIST, HBITMAP, COLORREF) { return -1; }
int ImageList_ReplaceIcon(HIMAGELIST, int, HICON) { return -1; }
BOOL ImageList_Remove(HIMAGELIST, int) { return FALSE; }
int ImageList_GetImageCount(HIMAGELIST) { return 0; }
BOOL ImageList_Draw(HIMAGELIST, int, HDC, int, int, UINT) { return FALSE; }
COLORREF ImageList_SetBkColor(HIMAGELIST, COLORREF) { return 0xFFFFFFFF; }
