/*
 * Expands the placeholders in a dialog's caption and in every child window's text when the dialog
 * is initialised, then records the setup program's folder. The base OnInitDialog runs first, so
 * the controls exist before EnumChildWindows visits them.
 */
#include "zel_dialog.h"

#include <vector>

#include "product.h"
#include "win/path.h"
#include "win/window.h"

namespace setup {

BOOL ExpandWindowText(HWND hwnd, LPARAM) {
  // Holds one extra character for the terminating NUL; the string is then cut at got, the count
  // actually copied.
  int length = GetWindowTextLengthA(hwnd) + 1;
  std::vector<char> text(static_cast<size_t>(length), '\0');
  int got = GetWindowTextA(hwnd, text.data(), length);
  if (got > 0) SetWindowTextA(hwnd, ExpandPlaceholders(std::string(text.data(), static_cast<size_t>(got))).c_str());
  return TRUE;
}

CZelDialog::CZelDialog(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}
CZelDialog::CZelDialog(LPCWSTR templateName, CWnd* parent) : CDialog(templateName, parent) {}
CZelDialog::~CZelDialog() = default;

BOOL CZelDialog::OnInitDialog() {
  BOOL result = CDialog::OnInitDialog();
  ExpandWindowText(m_hWnd, 0);
  EnumChildWindows(m_hWnd, &ExpandWindowText, 0);
  ResolveOwnFolder();
  return result;
}

void CZelDialog::ResolveOwnFolder() {
  win::PathParts parts = win::SplitPath(OwnProgramPath());
  ownFolder = parts.drive + parts.dir;
}

}  // namespace setup
