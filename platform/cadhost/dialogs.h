// The host program's side of dialogs: pictures of every dialog as it opens
// and closes (--snapshots DIR).
#pragma once
#include <string>

namespace cadhost {
// From now on every dialog is written as DIR/NNN-NAME-open.png when it
// opens and DIR/NNN-NAME-close.png when it closes (NNN counts the pictures,
// NAME is the dialog's template name). The folder is made when missing;
// false with a message when it cannot be.
bool WriteDialogSnapshots(const std::string& dir, std::string* error);
}  // namespace cadhost
