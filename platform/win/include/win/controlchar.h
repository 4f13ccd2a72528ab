// The one rule for control characters in text that is shown or handed on
// (the ticker's links, the host program's terminal, links given to the
// shell): C0 (below U+0020), DEL (U+007F) and C1 (U+0080 to U+009F).
#pragma once

namespace win {

inline bool IsControlCharacter(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace win
