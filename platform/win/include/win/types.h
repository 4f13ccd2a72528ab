// Basic Windows types and constants as the product code uses them.
#pragma once
#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using WCHAR = wchar_t;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

// WinWindow is only declared, so code that includes this header alone can hold, compare and pass
// HWND values but never look inside one.
struct WinWindow;                 // opaque window object of the stand-in
using HWND = WinWindow*;
struct WinModuleTag;
using HMODULE = const WinModuleTag*;  // any address inside the module
using HINSTANCE = HMODULE;

#ifndef TRUE
// TRUE and FALSE are defined only when no earlier header has defined them, so a definition made
// before this include wins.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr int MAX_PATH = 260;
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
// CP_949 is the code page the A-form window text functions convert through, next to CP_ACP and
// CP_UTF8.
constexpr UINT CP_949 = 949;
constexpr DWORD MB_PRECOMPOSED = 0x1;

struct POINT { LONG x; LONG y; };
// Width is right minus left: a client rectangle (0, 0, 640, 480) is 640 wide and 480 high.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
struct SIZE { LONG cx; LONG cy; };
// The two halves form one 64-bit value: high shifted left 32 bits, plus low.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
struct SECURITY_ATTRIBUTES { DWORD nLength; void* lpSecurityDescriptor; BOOL bInheritHandle; };
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
