// The setup program's string table and message boxes. Every text shown
// passes through the placeholder expansion (product.h).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "win/types.h"
#include "win/usertext.h"

namespace setup {

enum StringId : UINT {
  kIdsCaptionInstall = 50,
  kIdsCaptionRemove = 51,
  kIdsOkInstall = 52,
  kIdsOkRemove = 53,
  kIdsDoneInstall = 54,
  kIdsDoneRemove = 55,
  kIdsNoHost = 56,
  kIdsRegistryFault = 57,
  kIdsNoPlugin = 58,
  kIdsUnknownFault = 59,
  // Values left alone because they could not be read (followed by the list).
  kIdsSkippedValues = 60,
  // The registry file could not be read (followed by the file and the fault).
  kIdsRegistryUnreadable = 61,
};

// The entry of the string table, unexpanded; empty for an unknown id.
std::string LoadSetupString(UINT id);
// The entry, expanded.
std::string LoadExpandedString(UINT id);

// A message box with the expanded text, owned by the active window and
// answered as the box is; the caption is the program's name. Help ids are taken and not used (there is no help
// file).
int ShowMessage(UINT id, UINT type, UINT helpId);
int ShowMessageText(std::string_view text, UINT type, UINT helpId);

// Message 61 with the registry's own account of the fault (UTF-8, naming
// the file) below it; the account is shown as it is, never expanded.
int ShowRegistryUnreadable(std::string_view utf8Fault);

// A line for whoever runs the setup program: what failed, where. Written to
// standard error (UTF-8), after the program's name.
// The note is one of the message table, in the session's language; its
// code page 949 arguments (key paths, entry texts) are widened first.
void ReportDetail(win::UserText id, std::initializer_list<std::string_view> cp949Args);

}  // namespace setup
