// Text conversion: code page 949, UTF-8 and wide text, each way strict (a
// fault is reported) or lossy (a fault is replaced). Every conversion in the
// system goes through here. The stand-in's system ("ANSI") code page is 949.
#pragma once
#include <string>
#include <string_view>
#include "win/types.h"

namespace win {
// Converts code page 949 bytes to wide text. Invalid or truncated sequences
// make the conversion fail: *ok is set to false and the result holds what
// converted before the fault.
std::wstring Cp949ToWide(std::string_view bytes, bool* ok = nullptr);
// Converts wide text to code page 949. A character the code page cannot hold
// makes the conversion fail (*ok false); nothing crashes.
std::string WideToCp949(std::wstring_view text, bool* ok = nullptr);
// Bounded forms: write the whole converted text and a terminator when both
// fit in dstSize units and the conversion succeeds; otherwise write nothing
// and answer false. A character is never cut in half.
bool WideToCp949(std::wstring_view text, char* dst, size_t dstSize);
bool Cp949ToWide(std::string_view bytes, wchar_t* dst, size_t dstSize);
// Lossy: a character the code page lacks becomes '?' (the code page's
// default character), so nothing fails.
std::string WideToCp949Lossy(std::wstring_view text);
// UTF-8 <-> wide, for the host program's terminal, host file names and DXF
// readers. Malformed input (and a wide value that is no Unicode scalar)
// becomes U+FFFD; *ok, when given, tells whether anything was replaced.
std::wstring Utf8ToWide(std::string_view bytes, bool* ok = nullptr);
std::string WideToUtf8(std::wstring_view text, bool* ok = nullptr);
// UTF-8 to code page 949, strict: *ok false when the bytes are not UTF-8 or
// hold a character the code page cannot represent.
std::string Utf8ToCp949(std::string_view bytes, bool* ok = nullptr);

// One UTF-8 character at bytes[i]: true with the character in *c and i past
// it; false for a malformed sequence, an overlong form, a surrogate or a
// value past U+10FFFF, with i past the bytes the fault spans (at least one).
bool NextUtf8(std::string_view bytes, std::size_t& i, char32_t* c);
// Appends the UTF-8 form of a Unicode scalar value.
void AppendUtf8(std::string& out, char32_t c);
}  // namespace win

// Windows-style entry points with the usual contract: with a zero output
// size they answer the size needed (terminator included when the input
// length is -1); 0 means failure. Code pages: CP_ACP (= 949), 949, CP_UTF8.
// Invalid input, a character the target code page cannot hold, or a buffer
// too small for the whole result fails (0) and writes nothing.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen,
                        wchar_t* dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* src, int srcLen,
                        char* dst, int dstLen, const char* defaultChar, BOOL* usedDefault);
