/*
 * Wraps the standard Windows controls. Each Create passes the system class name to CWnd::Create,
 * and each other method packs its arguments into the control's message or structure and sends it
 * to the control. ItemText serves the list box and the combo box: it asks for an item's text
 * length and then for the text. The list box, combo box and button override OnChildNotify so that
 * a WM_DRAWITEM or WM_MEASUREITEM their parent passes back reaches their own DrawItem or
 * MeasureItem, which are empty here. CImageList holds one HIMAGELIST, which Create,
 * DeleteImageList, Attach and Detach replace, destroy, adopt or release.
 */
#include "frame/controls.h"

#include <vector>

namespace {
// Sends lenMsg with the index first. A negative length goes back through answer with an empty
// string. Otherwise the count that textMsg returns becomes answer and sets the string's length.
std::wstring ItemText(const CWnd& w, UINT lenMsg, UINT textMsg, int index, int* answer) {
  LRESULT len = w.SendMessage(lenMsg, static_cast<WPARAM>(index));
  if (len < 0) {
    *answer = static_cast<int>(len);
    return L"";
  }
  // Zero-filled, with eight characters spare past the reported length, so the text and its
  // terminator fit.
  std::vector<wchar_t> buf(static_cast<std::size_t>(len) + 8, L'\0');
  LRESULT got = w.SendMessage(textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
  *answer = static_cast<int>(got);
  // Only the returned count of characters is kept, so anything after it in the buffer is ignored.
  return got < 0 ? L"" : std::wstring(buf.data(), static_cast<std::size_t>(got));
}

// An owner-drawn list's drawing and measuring messages, reflected back to
// the control: handled (TRUE in *result) or not one of them.
template <class List>
bool ReflectOwnerDraw(List& list, UINT message, LPARAM lParam, LRESULT* result) {
  // Anything that is not a draw or measure message returns false, so the caller can pass it on to
  // CWnd::OnChildNotify.
  if (message == WM_DRAWITEM) {
    list.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  } else if (message == WM_MEASUREITEM) {
    list.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
  } else {
    return false;
  }
  *result = TRUE;
  return true;
}
}  // namespace

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"STATIC", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"BUTTON", text, style, rect, parent, id);
}
void CButton::DrawItem(DRAWITEMSTRUCT*) {}
// Only WM_DRAWITEM is answered here. Every other reflected message, WM_MEASUREITEM included, goes
// to CWnd::OnChildNotify.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"EDIT", L"", style, rect, parent, id);
}
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  // EM_GETSEL writes the start and end positions through the two pointers.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"LISTBOX", L"", style, rect, parent, id);
}
int CListBox::GetText(int index, std::wstring& text) const {
  int answer = 0;
  text = ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index, &answer);
  return answer;
}
void CListBox::DrawItem(DRAWITEMSTRUCT*) {}
void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (ReflectOwnerDraw(*this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"COMBOBOX", L"", style, rect, parent, id);
}
int CComboBox::GetLBText(int index, std::wstring& text) const {
  int answer = 0;
  text = ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, &answer);
  return answer;
}
void CComboBox::DrawItem(DRAWITEMSTRUCT*) {}
void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (ReflectOwnerDraw(*this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTVIEWW, L"", style, rect, parent, id);
}
// A null heading is sent as an empty string. A negative width or subItem leaves that field out of
// the mask, so it is not set. The answer is what LVM_INSERTCOLUMNW returns.
int CListCtrl::InsertColumn(int index, LPCWSTR heading, int format, int width, int subItem) {
  LVCOLUMNW c;
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = format;
  c.pszText = const_cast<LPWSTR>(heading ? heading : L"");
  if (width >= 0) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem >= 0) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)));
}
// Only the text and index are masked, and a null text becomes empty. The insertion itself is done
// by the LVITEMW overload.
int CListCtrl::InsertItem(int index, LPCWSTR text) {
  LVITEMW it;
  it.mask = LVIF_TEXT;
  it.iItem = index;
  it.pszText = const_cast<LPWSTR>(text ? text : L"");
  return InsertItem(&it);
}
int CListCtrl::InsertItem(int index, LPCWSTR text, int image) {
  LVITEMW it;
  it.mask = LVIF_TEXT | LVIF_IMAGE;
  it.iItem = index;
  it.iImage = image;
  it.pszText = const_cast<LPWSTR>(text ? text : L"");
  return InsertItem(&it);
}
// The item index travels in wParam, and the structure carries only the subitem and text.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
  LVITEMW it;
  it.iSubItem = subItem;
  it.pszText = const_cast<LPWSTR>(text ? text : L"");
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
std::wstring CListCtrl::GetItemText(int item, int subItem) const {
  // The buffer grows 256, 1024, 4096 and so on. A returned count of at least size minus one may
  // mean the text was cut, so the loop retries. For example, 300 characters come back as 255 in a
  // 256 buffer and then fit in 1024. Once size passes 1<<22 (the 16777216 attempt), whatever was
  // copied is returned.
  for (std::size_t size = 256;; size *= 4) {
    std::vector<wchar_t> buf(size, L'\0');
    LVITEMW it;
    it.iSubItem = subItem;
    it.pszText = buf.data();
    it.cchTextMax = static_cast<int>(size);
    LRESULT n = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    if (static_cast<std::size_t>(n) + 1 < size || size > (1u << 22)) return std::wstring(buf.data(), static_cast<std::size_t>(n));
  }
}
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMW it;
  it.state = state;
  it.stateMask = mask;
  // The new state bits and the mask of bits to change go in the structure, and the item index goes
  // in wParam.
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEMW it;
  it.mask = LVIF_PARAM;
  it.iItem = item;
  // The value is stored as the item's lParam through the LVITEMW SetItem overload.
  it.lParam = static_cast<LPARAM>(data);
  return SetItem(&it);
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEMW it;
  it.mask = LVIF_PARAM;
  it.iItem = item;
  // A failed GetItem answers 0, which looks the same as a stored 0.
  return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
int CListCtrl::HitTest(POINT p, UINT* flags) const {
  LVHITTESTINFO info;
  info.pt = p;
  int i = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The hit flags are copied out only when a pointer is given. The returned index is whatever
  // LVM_HITTEST answers.
  if (flags) *flags = info.flags;
  return i;
}
BOOL CListCtrl::GetItemRect(int item, RECT* r, UINT code) const {
  if (!r) return FALSE;
  // LVM_GETITEMRECT reads which part of the item to measure from left on input and overwrites the
  // whole rectangle with the result. A null r returns FALSE without sending anything.
  r->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(r)));
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TABCONTROLW, L"", style, rect, parent, id);
}
LONG CTabCtrl::InsertItem(int index, LPCWSTR text) {
  TCITEMW it;
  it.mask = TCIF_TEXT;
  // Only the text is masked, and a null text becomes an empty tab label.
  it.pszText = const_cast<LPWSTR>(text ? text : L"");
  return InsertItem(index, &it);
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // Any list already held is destroyed first, so calling Create again replaces it. The result says
  // whether ImageList_Create produced a handle.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}
BOOL CImageList::DeleteImageList() {
  // Answers FALSE when no list is held, so calling it twice is harmless.
  if (!m_hImageList) return FALSE;
  ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}
BOOL CImageList::Attach(HIMAGELIST list) {
  // Refuses a null handle, and refuses while a list is already held rather than dropping it. It
  // destroys nothing.
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}
HIMAGELIST CImageList::Detach() {
  // Hands the handle back and leaves the object empty, so its later DeleteImageList or Create does
  // not destroy it.
  HIMAGELIST l = m_hImageList;
  m_hImageList = nullptr;
  return l;
}
