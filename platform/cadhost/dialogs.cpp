/*
 * Makes the given folder, then installs a dialog observer that writes a PNG snapshot each time a
 * dialog opens or closes. Each file is named by a running number, the dialog's template name and
 * the event. A snapshot that fails is reported on standard error and does not stop the host.
 */
#include "dialogs.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "win/codepage.h"
#include "win/dialog.h"
#include "win/dialog_driver.h"

namespace cadhost {
namespace {

// Keeps only ASCII letters, digits, underscore and hyphen, so a template name cannot add path
// separators. An empty result becomes "dialog".
std::string FileName(const std::wstring& templateName) {
  std::string out;
  for (wchar_t c : templateName) {
    bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
                 c == L'-';
    if (plain) out += static_cast<char>(c);
  }
  return out.empty() ? "dialog" : out;
}

}  // namespace

bool WriteDialogSnapshots(const std::string& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    *error = "cannot make the folder " + dir + (ec ? ": " + ec.message() : "");
    return false;
  }
  win::SetDialogObserver([dir, count = 0](HWND dialog, win::DialogEvent event) mutable {
    char number[16];
    // count lives in the lambda, so files are numbered 001, 002 and so on, in event order.
    std::snprintf(number, sizeof number, "%03d", ++count);
    std::string path = dir + "/" + number + "-" + FileName(win::DialogTemplateName(dialog)) +
                       (event == win::DialogEvent::Opened ? "-open" : "-close") + ".png";
    std::wstring why;
    if (!win::SnapshotDialog(dialog, path, &why))
      std::cerr << "cadhost: cannot write the snapshot " << path << ": " << win::WideToUtf8(why) << "\n";
  });
  return true;
}

}  // namespace cadhost
