// The stored layout of a window: its own rectangle (screen coordinates) in
// the unnamed value of a key under HKEY_CURRENT_USER, and each child's
// rectangle (client coordinates of the window) in a value named by the
// child's control ID in lower-case hexadecimal ("450"), or, when unnamed
// children are included, by its window text. Every value is REG_BINARY of
// 16 bytes: left, top, right, bottom as signed 32-bit little-endian.
#pragma once
#include <string>

#include "win/registry.h"
#include "win/types.h"

class CRegLayout {
 public:
  HWND window = nullptr;
  std::wstring key;
  int includeUnnamed = 0;

  // Moves the window and its children to the stored rectangles. 1 when done
  // (also when nothing is stored); 0 when the handle is no window, the key
  // text is empty, or a move fails (the rest stay where they are). A value
  // that is not REG_BINARY of exactly 16 bytes or holds no sane rectangle is
  // passed over, and so is an empty one. A child's rectangle is used only
  // when it lies inside the client area of the window as stored (the window
  // is moved there first); without a usable window rectangle no child is
  // moved. What is passed over stays where it is.
  int Load(HWND hwnd, const wchar_t* keyText, int unnamed);
  // Stores the rectangles (hwnd null: the kept window). 1 when every value
  // was written, and also when the layout is not worth keeping and nothing
  // was written: a window with an empty client area, or a child that is
  // empty or not inside it (the layout stored before stays). 0 when the
  // window is unusable or at the first value that cannot be written.
  int Save(HWND hwnd = nullptr);
  // Writes one REG_BINARY value (name null: the unnamed value), creating the
  // key when needed. 1 when written.
  static int WriteValue(HKEY root, const wchar_t* keyText, const wchar_t* valueName, const BYTE* data, DWORD size);
};

// The stored form of a rectangle, and its reading back: false unless the
// bytes are exactly 16 and describe a sane rectangle (left <= right,
// top <= bottom, every coordinate within +-kMaxLayoutCoordinate).
constexpr LONG kMaxLayoutCoordinate = 100000;
void RectToBytes(const RECT& rect, BYTE out[16]);
bool RectFromBytes(const BYTE* data, DWORD size, RECT* rect);
// The value name of a child's control ID: lower-case hexadecimal.
std::wstring LayoutValueName(int id);
