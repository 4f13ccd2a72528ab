// The setup dialog: one tab page per host release for which the product has
// a plug-in file beside the setup program and the host has a registry key;
// each page lists that release's installations. OK registers the product's
// plug-in with every ticked installation (or removes it, "/U").
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/controls.h"
#include "installations.h"
#include "registration.h"
#include "zel_dialog.h"

namespace setup {

// A modeless child dialog on a tab of the main dialog.
class CTapPage : public CZelDialog {
 public:
  CTapPage(UINT idTemplate, CTabCtrl* tab);
  ~CTapPage() override;
  // Creates the page from its template as a child of the main dialog.
  BOOL Create();
  // The tab's text.
  virtual const char* GetTitle() const { return ""; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  CTabCtrl* tab;
  DECLARE_MESSAGE_MAP()
};

// A page with the list of installations of one release.
class CTapPageReg : public CTapPage {
 public:
  CTapPageReg(int release, CTabCtrl* tab);
  int Release() const { return release; }
  const char* GetTitle() const override;
  // The number of ticked installations (a failed query counts as none).
  int SelectedCount() const;
  // The key paths of the ticked installations, in list order.
  std::vector<std::string> SelectedKeys() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelchangeList();

  CListBox list;
  InstallationMap map;

 private:
  int release;
  DECLARE_MESSAGE_MAP()
};

class CZelSetupDlg : public CZelDialog {
 public:
  CZelSetupDlg(BOOL install, CWnd* parent);
  ~CZelSetupDlg() override;
  // True once the registry edits ran through and the final message was shown.
  bool Completed() const { return completed; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelchangeTab(NMHDR* nm, LRESULT* result);
  void OnSelchangeList();

 private:
  void ReportError(int code);
  void UpdateOkButton();

  CTabCtrl tab;
  std::array<std::unique_ptr<CTapPageReg>, kReleaseCount> pages;
  BOOL install;
  bool completed = false;
  DECLARE_MESSAGE_MAP()
};

// The module whose resources hold the setup program's dialogs.
HINSTANCE SetupResourceModule();

// The application: checks that a host release is installed, then runs the
// dialog. `commandLine` holds the program's arguments; "/U" or "-U" (as a
// whole argument, any case) asks for removal. Answers true when the setup
// completed.
bool RunSetup(const std::vector<std::string>& commandLine);

}  // namespace setup
