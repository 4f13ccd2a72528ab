// Which links the plug-ins hand to the shell to open: the command window's
// web-site item and the ticker's links.
#pragma once
#include <string_view>

// True for an absolute http or https address (the scheme in any case) whose
// host part starts right after "//": no control character (C0, DEL, C1) or
// space anywhere, and the host not empty nor starting with '/', '?', '#',
// ':' (a port without a host) or '@' (user information without a host).
bool IsOpenableLink(std::wstring_view link);
