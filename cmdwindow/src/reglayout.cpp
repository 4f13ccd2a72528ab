#include "cmdwindow/reglayout.h"

#include <cwchar>
#include <vector>

#include "win/window.h"

namespace {

constexpr DWORD kRectBytes = 16;

// The stored rectangle of a value; false when it is missing or unusable.
bool ReadRect(HKEY key, const wchar_t* name, RECT* rect) {
  BYTE data[kRectBytes + 1] = {};
  DWORD type = 0, size = sizeof data;
  if (RegQueryValueExW(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS) return false;
  return type == REG_BINARY && RectFromBytes(data, size, rect);
}

std::vector<HWND> DirectChildren(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

bool UsableId(int id) { return id != 0 && id != -1; }

// The value name of a child, empty when it is not stored.
std::wstring ChildValueName(HWND child, int includeUnnamed) {
  int id = GetDlgCtrlID(child);
  if (UsableId(id)) return LayoutValueName(id);
  if (!includeUnnamed) return L"";
  wchar_t text[96] = {};
  GetWindowTextW(child, text, 96);
  return text;
}

bool MoveTo(HWND hwnd, const RECT& r) {
  return MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE) != FALSE;
}

}  // namespace

void RectToBytes(const RECT& rect, BYTE out[16]) {
  const LONG v[4] = {rect.left, rect.top, rect.right, rect.bottom};
  for (int i = 0; i < 4; ++i) {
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
    if (v[i] < -kMaxLayoutCoordinate || v[i] > kMaxLayoutCoordinate) return false;
  }
  if (v[0] > v[2] || v[1] > v[3]) return false;
  *rect = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

std::wstring LayoutValueName(int id) {
  wchar_t name[16];
  std::swprintf(name, 16, L"%x", static_cast<unsigned>(id));
  return name;
}

int CRegLayout::Load(HWND hwnd, const wchar_t* keyText, int unnamed) {
  if (!IsWindow(hwnd) || !keyText || !*keyText) return 0;
  window = hwnd;
  key = keyText;
  includeUnnamed = unnamed;
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return 1;
  int result = 1;
  RECT r;
  if (ReadRect(k, nullptr, &r)) {
    if (!MoveTo(hwnd, r)) result = 0;
    for (HWND child : result ? DirectChildren(hwnd) : std::vector<HWND>{}) {
      std::wstring name = ChildValueName(child, includeUnnamed);
      if (name.empty() || !ReadRect(k, name.c_str(), &r)) continue;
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
  if (hwnd) window = hwnd;
  RECT r;
  if (!window || !IsWindow(window) || key.empty() || !GetWindowRect(window, &r)) return 0;
  BYTE data[kRectBytes];
  RectToBytes(r, data);
  if (!WriteValue(HKEY_CURRENT_USER, key.c_str(), nullptr, data, kRectBytes)) return 0;
  for (HWND child : DirectChildren(window)) {
    std::wstring name = ChildValueName(child, includeUnnamed);
    if (name.empty() || !GetWindowRect(child, &r)) continue;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    if (!ScreenToClient(window, &corners[0]) || !ScreenToClient(window, &corners[1])) continue;
    RectToBytes(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y}, data);
    if (!WriteValue(HKEY_CURRENT_USER, key.c_str(), name.c_str(), data, kRectBytes)) return 0;
  }
  return 1;
}

int CRegLayout::WriteValue(HKEY root, const wchar_t* keyText, const wchar_t* valueName, const BYTE* data,
                           DWORD size) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, keyText, 0, KEY_WRITE, &k) != ERROR_SUCCESS &&
      RegCreateKeyExW(root, keyText, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k, nullptr) !=
          ERROR_SUCCESS)
    return 0;
  bool set = RegSetValueExW(k, valueName, 0, REG_BINARY, data, size) == ERROR_SUCCESS;
  RegCloseKey(k);
  return set ? 1 : 0;
}
