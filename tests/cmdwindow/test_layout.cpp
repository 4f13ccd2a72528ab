// The window's placement: snapping as the window moves, and its layout kept
// in the registry from one run to the next.
#include <gtest/gtest.h>

#include <cstring>

#include "cmdwindow_host.h"

namespace {

using Layout = CmdWindowHost;

RECT Stored(const wchar_t* name, DWORD* type = nullptr, DWORD* size = nullptr) {
  HKEY k = nullptr;
  RECT r{-1, -1, -1, -1};
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return r;
  BYTE data[64] = {};
  DWORD t = 0, n = sizeof data;
  if (RegQueryValueExW(k, name, nullptr, &t, data, &n) == ERROR_SUCCESS && n == 16) std::memcpy(&r, data, 16);
  if (type) *type = t;
  if (size) *size = n;
  RegCloseKey(k);
  return r;
}

void Store(const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(k);
}

RECT ChildRect(HWND w, int id) {
  RECT r{0, 0, 0, 0};
  HWND c = GetDlgItem(w, id);
  GetWindowRect(c, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(w, &a);
  ScreenToClient(w, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Layout, StoredAtUnloadAndRestoredByTheNextStart) {
  LoadCommandWindow();
  FireSetupTimer();
  HWND w = Window();
  const RECT list = ChildRect(w, IDC_CMDWINDOW_LIST);
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L"450", L"455", L"456"}) {
    DWORD type = 0, size = 0;
    Stored(name, &type, &size);
    EXPECT_EQ(type, REG_BINARY) << (name ? win::WideToUtf8(name) : "(unnamed)");
    EXPECT_EQ(size, 16u) << (name ? win::WideToUtf8(name) : "(unnamed)");
  }
  EXPECT_TRUE(Same(Stored(L"455"), list));

  // The user made the list smaller; the next start restores that, while the
  // window itself starts at the drawing area's top-left again.
  const RECT smaller{4, 4, 150, 200};
  BYTE bytes[16];
  RectToBytes(smaller, bytes);
  Store(L"455", REG_BINARY, bytes, 16);
  const RECT far{900, 700, 1080, 1000};
  RectToBytes(far, bytes);
  Store(nullptr, REG_BINARY, bytes, 16);
  LoadCommandWindow();
  FireSetupTimer();
  w = Window();
  EXPECT_TRUE(Same(ChildRect(w, IDC_CMDWINDOW_LIST), smaller));
  RECT r, client;
  GetWindowRect(w, &r);
  GetWindowRect(acedGetAcadFrame()->m_hWndMDIClient, &client);
  EXPECT_EQ(r.left, client.left);
  EXPECT_EQ(r.top, client.top);
}

TEST_F(Layout, UnusableStoredValuesArePassedOver) {
  LoadCommandWindow();
  FireSetupTimer();
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  // Where the list goes when the stored layout has no value for it.
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  RegDeleteValueW(k, L"455");
  RegCloseKey(k);
  LoadCommandWindow();
  FireSetupTimer();
  const RECT original = ChildRect(Window(), IDC_CMDWINDOW_LIST);
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  auto rect = [](LONG l, LONG t, LONG r, LONG b) {
    std::vector<BYTE> v(16);
    RectToBytes(RECT{l, t, r, b}, v.data());
    return v;
  };
  std::vector<BYTE> longer = rect(1, 2, 30, 40);
  longer.push_back(0);
  const Case cases[] = {
      {"a text value", REG_SZ, rect(1, 2, 30, 40)},
      {"12 bytes", REG_BINARY, std::vector<BYTE>(12, 1)},
      {"17 bytes", REG_BINARY, longer},
      {"right left of left", REG_BINARY, rect(50, 2, 30, 40)},
      {"bottom above top", REG_BINARY, rect(1, 50, 30, 40)},
      {"absurd coordinates", REG_BINARY, rect(-2000000000, 0, 2000000000, 10)},
  };
  for (const auto& c : cases) {
    Store(L"455", c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    LoadCommandWindow();
    FireSetupTimer();
    EXPECT_TRUE(Same(ChildRect(Window(), IDC_CMDWINDOW_LIST), original)) << c.name;
    ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM) << c.name;
  }
}

// Snapping moves the window from inside its own move handling; the nested
// move ends, and a docked window sticks until dragged more than 20 px away.
TEST_F(Layout, WindowSnapsAndSticksAsItMoves) {
  LoadCommandWindow();
  FireSetupTimer();
  HWND w = Window();
  RECT client;
  GetWindowRect(acedGetAcadFrame()->m_hWndMDIClient, &client);
  auto moveTo = [&](LONG x, LONG y) {
    RECT r;
    GetWindowRect(w, &r);
    MoveWindow(w, x, y, r.right - r.left, r.bottom - r.top, TRUE);
    GetWindowRect(w, &r);
    return POINT{r.left, r.top};
  };
  POINT at = moveTo(client.left + 300, client.top + 200);
  EXPECT_EQ(at.x, client.left + 300);
  at = moveTo(client.left + 15, client.top + 200);
  EXPECT_EQ(at.x, client.left);  // snapped to the drawing area's left edge
  at = moveTo(client.left + 18, client.top + 210);
  EXPECT_EQ(at.x, client.left);  // still held there
  at = moveTo(client.left + 45, client.top + 210);
  EXPECT_EQ(at.x, client.left + 45);  // dragged away: released
  at = moveTo(700, -30);
  EXPECT_EQ(at.y, 0);  // beyond the work area's top: snapped back
}

}  // namespace
