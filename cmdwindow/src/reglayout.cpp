/*
 * Saves a window's rectangle and the client-area rectangles of its direct children as 16-byte
 * binary values under a key of HKEY_CURRENT_USER, and puts them back. Load records the window, key
 * and unnamed-child setting that a later Save reuses, so Save does nothing until Load has accepted
 * a key. The window's rectangle is the key's default value. Each child's value is named by its
 * control id in hexadecimal, or by its window text when it has no usable id and unnamed children
 * are included. Both directions require every rectangle to be non-empty and to lie inside the
 * client area.
 */
#include "cmdwindow/reglayout.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "win/window.h"

namespace {

constexpr DWORD kRectBytes = 16;

// The stored rectangle of a value; false when it is missing or unusable.
bool ReadRect(HKEY key, const wchar_t* name, RECT* rect) {
  // One spare byte: a 17-byte value is read and then refused by the size check, while a longer one
  // fails the query itself.
  BYTE data[kRectBytes + 1] = {};
  DWORD type = 0, size = sizeof data;
  if (RegQueryValueExW(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS) return false;
  return type == REG_BINARY && RectFromBytes(data, size, rect);
}

std::vector<HWND> DirectChildren(HWND parent) {
  std::vector<HWND> out;
  // Only the first level of children, in z-order, is walked, so grandchildren are never stored or
  // restored.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

bool UsableId(int id) { return id != 0 && id != -1; }

// The value name of a child, empty when it is not stored.
std::wstring ChildValueName(HWND child, int includeUnnamed) {
  int id = GetDlgCtrlID(child);
  // Id 1001 gives the value name "3e9".
  if (UsableId(id)) return LayoutValueName(id);
  if (!includeUnnamed) return L"";
  wchar_t text[96] = {};
  // Text longer than 95 characters is cut; an empty text gives an empty name, so the child is
  // skipped.
  GetWindowTextW(child, text, 96);
  return text;
}

bool MoveTo(HWND hwnd, const RECT& r) {
  return MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE) != FALSE;
}

bool NonEmpty(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

bool Inside(const RECT& r, const RECT& client) {
  return r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom;
}

// A child's rectangle in the client coordinates of its window; false when
// it cannot be taken.
bool ChildClientRect(HWND window, HWND child, RECT* rect) {
  RECT r;
  if (!GetWindowRect(child, &r)) return false;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  if (!ScreenToClient(window, &corners[0]) || !ScreenToClient(window, &corners[1])) return false;
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return true;
}

}  // namespace

void RectToBytes(const RECT& rect, BYTE out[16]) {
  const LONG v[4] = {rect.left, rect.top, rect.right, rect.bottom};
  for (int i = 0; i < 4; ++i) {
    // Each coordinate is written low byte first: -1 becomes FF FF FF FF, and 0x12345678 becomes 78
    // 56 34 12.
    auto u = static_cast<std::uint32_t>(v[i]);
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<BYTE>(u >> (8 * b));
  }
}

bool RectFromBytes(const BYTE* data, DWORD size, RECT* rect) {
  if (!data || size != kRectBytes) return false;
  LONG v[4];
  for (int i = 0; i < 4; ++i) {
    std::uint32_t u = 0;
    for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(data[i * 4 + b]) << (8 * b);
    v[i] = static_cast<LONG>(u);
    // A single coordinate out of range refuses the whole value, and so does a rectangle with right
    // below left or bottom above top.
    if (v[i] < -kMaxLayoutCoordinate || v[i] > kMaxLayoutCoordinate) return false;
  }
  if (v[0] > v[2] || v[1] > v[3]) return false;
  *rect = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

std::wstring LayoutValueName(int id) {
  wchar_t name[16];
  // The id is printed as unsigned hex: -2 gives "fffffffe", which fits the 16-character buffer.
  std::swprintf(name, 16, L"%x", static_cast<unsigned>(id));
  return name;
}

int CRegLayout::Load(HWND hwnd, const wchar_t* keyText, int unnamed) {
  if (!IsWindow(hwnd) || !keyText || !*keyText) return 0;
  window = hwnd;
  key = keyText;
  includeUnnamed = unnamed;
  HKEY k = nullptr;
  // A missing key is not an error, because nothing was stored yet; the state recorded above stays
  // set for Save.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return 1;
  int result = 1;
  RECT r;
  // The children's rectangles belong to the stored window: without a usable
  // one they are not restored either.
  if (ReadRect(k, nullptr, &r) && NonEmpty(r)) {
    RECT client{0, 0, 0, 0};
    // The client rectangle is taken after the move, so children are checked against the restored
    // size.
    if (!MoveTo(hwnd, r) || !GetClientRect(hwnd, &client)) result = 0;
    for (HWND child : result ? DirectChildren(hwnd) : std::vector<HWND>{}) {
      std::wstring name = ChildValueName(child, includeUnnamed);
      // A child without a name or a usable stored value keeps its current place.
      if (name.empty() || !ReadRect(k, name.c_str(), &r) || !NonEmpty(r) || !Inside(r, client)) continue;
      if (!MoveTo(child, r)) {
        result = 0;
        break;
      }
    }
  }
  RegCloseKey(k);
  return result;
}

int CRegLayout::Save(HWND hwnd) {
  // A null hwnd reuses the window recorded by Load.
  if (hwnd) window = hwnd;
  RECT r, client;
  if (!window || !IsWindow(window) || key.empty() || !GetWindowRect(window, &r) || !GetClientRect(window, &client))
    return 0;
  // The whole layout or nothing: a collapsed window, or a child that is
  // empty or outside the client area, would come back broken, so the layout
  // stored before is kept instead.
  std::vector<std::pair<std::wstring, RECT>> children;
  for (HWND child : DirectChildren(window)) {
    std::wstring name = ChildValueName(child, includeUnnamed);
    RECT c;
    if (name.empty() || !ChildClientRect(window, child, &c)) continue;
    // One bad child ends Save with 1 before anything is written, so the old values stay.
    if (!NonEmpty(c) || !Inside(c, client)) return 1;
    children.emplace_back(std::move(name), c);
  }
  if (!NonEmpty(r) || !NonEmpty(client)) return 1;
  BYTE data[kRectBytes];
  RectToBytes(r, data);
  // The default value (null name) holds the window's screen rectangle, and children are written
  // only after it succeeds.
  if (!WriteValue(HKEY_CURRENT_USER, key.c_str(), nullptr, data, kRectBytes)) return 0;
  for (const auto& [name, c] : children) {
    RectToBytes(c, data);
    if (!WriteValue(HKEY_CURRENT_USER, key.c_str(), name.c_str(), data, kRectBytes)) return 0;
  }
  return 1;
}

int CRegLayout::WriteValue(HKEY root, const wchar_t* keyText, const wchar_t* valueName, const BYTE* data,
                           DWORD size) {
  HKEY k = nullptr;
  // Opening first keeps an existing key; the key is created only when it cannot be opened.
  if (RegOpenKeyExW(root, keyText, 0, KEY_WRITE, &k) != ERROR_SUCCESS &&
      RegCreateKeyExW(root, keyText, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k, nullptr) !=
          ERROR_SUCCESS)
    return 0;
  bool set = RegSetValueExW(k, valueName, 0, REG_BINARY, data, size) == ERROR_SUCCESS;
  RegCloseKey(k);
  return set ? 1 : 0;
}
