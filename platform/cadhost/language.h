// The session's language: the `english` drawing option of the installation
// the host starts, read before the host says anything, so that every
// message of the session follows it from the first line.
#pragma once
#include <string>
#include <vector>

namespace cadhost {
// Makes the `english` option of the option file beside the first of
// `modules` (plug-in paths in Windows form, in load order) that has a
// readable one the message language (win/usertext.h); Korean when none has.
// A damaged option file on the way is said as the plug-ins say it.
void ReadSessionLanguage(const std::vector<std::wstring>& modules);
}  // namespace cadhost
