// CZelDialog: the base of every dialog of the setup program. When it is
// initialised it expands the placeholders in its caption and in the texts
// of all its controls, and learns the setup program's own folder.
#pragma once
#include <string>

#include "frame/dialog.h"

namespace setup {

// Replaces the window's text by its placeholder expansion (when it has
// any text); always TRUE, so it serves as an EnumChildWindows callback.
BOOL ExpandWindowText(HWND hwnd, LPARAM param);

class CZelDialog : public CDialog {
 public:
  CZelDialog(UINT idTemplate, CWnd* parent);
  CZelDialog(LPCWSTR templateName, CWnd* parent);
  ~CZelDialog() override;

  BOOL OnInitDialog() override;
  // The setup program's folder ("C:\...\", ending in '\', whole whatever
  // its length); empty until the dialog is initialised.
  const std::string& OwnFolder() const { return ownFolder; }

 protected:
  void ResolveOwnFolder();
  std::string ownFolder;
};

}  // namespace setup
