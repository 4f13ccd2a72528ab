// The window's placement: snapping as the window moves, and its layout kept
// in the registry from one run to the next.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <tuple>
#include <vector>

#include "cmdwindow_host.h"
#include "win/registry_file.h"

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

std::vector<BYTE> RectBytes(const RECT& r) {
  std::vector<BYTE> v(16);
  RectToBytes(r, v.data());
  return v;
}

// The window of a start without a stored layout: its template size before
// the set-up, and the list where the anchors put it for the header's size.
struct FreshStart {
  RECT templateWindow;
  RECT templateClient;
  RECT window;
  RECT list;
  RECT client;
};

class LayoutHost : public CmdWindowHost {
 protected:
  FreshStart StartWithoutLayout() {
    FreshStart s{};
    LoadCommandWindow();
    HWND w = Window();
    GetWindowRect(w, &s.templateWindow);
    GetClientRect(w, &s.templateClient);
    FireSetupTimer();
    GetWindowRect(w, &s.window);
    s.list = ChildRect(w, IDC_CMDWINDOW_LIST);
    GetClientRect(w, &s.client);
    return s;
  }
};

bool InsideClient(const RECT& r, const RECT& client) {
  return r.left < r.right && r.top < r.bottom && r.left >= 0 && r.top >= 0 && r.right <= client.right &&
         r.bottom <= client.bottom;
}

// The three controls lie inside the client area and apart: the list above
// the check box, the check box above the status line.
void ExpectUsableLayout(HWND w, const std::string& where) {
  RECT client;
  GetClientRect(w, &client);
  const RECT list = ChildRect(w, IDC_CMDWINDOW_LIST);
  const RECT check = ChildRect(w, IDC_CMDWINDOW_ENGLISH);
  const RECT status = ChildRect(w, IDC_CMDWINDOW_STATUS);
  EXPECT_TRUE(InsideClient(list, client)) << where;
  EXPECT_TRUE(InsideClient(check, client)) << where;
  EXPECT_TRUE(InsideClient(status, client)) << where;
  EXPECT_LE(list.bottom, check.top) << where;
  EXPECT_LE(check.bottom, status.top) << where;
}

// A stored list rectangle ("455"), restored into a window stored at its
// template size or at the header's size.
struct StoredList {
  const char* name;
  DWORD type;
  std::function<std::vector<BYTE>(const RECT& storedClient)> bytes;
  bool used;  // restored as stored; otherwise the list takes its anchored place
};

std::ostream& operator<<(std::ostream& out, const StoredList& c) { return out << c.name; }

class StoredListLayout : public LayoutHost, public ::testing::WithParamInterface<std::tuple<StoredList, bool>> {};

TEST_P(StoredListLayout, UsedOnlyWhenInsideTheClientArea) {
  const auto& [c, atHeaderSize] = GetParam();
  const FreshStart fresh = StartWithoutLayout();
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);

  // Only the window and the list are stored.
  RegDeleteKeyW(HKEY_CURRENT_USER, kLayoutKey);
  Store(nullptr, REG_BINARY, RectBytes(atHeaderSize ? fresh.window : fresh.templateWindow).data(), 16);
  const RECT storedClient = atHeaderSize ? fresh.client : fresh.templateClient;
  const std::vector<BYTE> bytes = c.bytes(storedClient);
  Store(L"455", c.type, bytes.data(), static_cast<DWORD>(bytes.size()));
  LoadCommandWindow();
  FireSetupTimer();
  HWND w = Window();
  RECT expected = fresh.list;
  if (c.used) {
    // Stored for the stored window's client area, then anchored to the
    // header's.
    std::memcpy(&expected, bytes.data(), 16);
    MoveAnchored(expected, kAnchorAll, storedClient, fresh.client);
  }
  const RECT list = ChildRect(w, IDC_CMDWINDOW_LIST);
  EXPECT_TRUE(Same(list, expected)) << list.left << "," << list.top << "," << list.right << "," << list.bottom;
  ExpectUsableLayout(w, "restored");

  // What this start stores brings the next one back the same way.
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  EXPECT_TRUE(Same(Stored(L"455"), list));
  LoadCommandWindow();
  FireSetupTimer();
  EXPECT_TRUE(Same(ChildRect(Window(), IDC_CMDWINDOW_LIST), list));
  ExpectUsableLayout(Window(), "next start");
}

std::function<std::vector<BYTE>(const RECT&)> Fixed(LONG l, LONG t, LONG r, LONG b) {
  return [=](const RECT&) { return RectBytes(RECT{l, t, r, b}); };
}

std::function<std::vector<BYTE>(const RECT&)> Raw(std::vector<BYTE> bytes) {
  return [=](const RECT&) { return bytes; };
}

INSTANTIATE_TEST_SUITE_P(
    Layout, StoredListLayout,
    ::testing::Combine(::testing::Values(
        StoredList{"sane", REG_BINARY, Fixed(4, 4, 100, 150), true},
        StoredList{"collapsed", REG_BINARY, Fixed(4, 4, 4, 4), false},
        StoredList{"zero", REG_BINARY, Fixed(0, 0, 0, 0), false},
        StoredList{"no_height", REG_BINARY, Fixed(4, 4, 100, 4), false},
        StoredList{"far_off", REG_BINARY, Fixed(900, 700, 1000, 800), false},
        StoredList{"above_the_client", REG_BINARY, Fixed(4, -40, 100, 150), false},
        StoredList{"too_large", REG_BINARY,
                   [](const RECT& client) { return RectBytes(RECT{4, 4, client.right + 1, client.bottom - 4}); },
                   false},
        StoredList{"short", REG_BINARY, Raw(std::vector<BYTE>(8, 4)), false},
        StoredList{"twelve_bytes", REG_BINARY, Raw(std::vector<BYTE>(12, 1)), false},
        StoredList{"seventeen_bytes", REG_BINARY,
                   [](const RECT&) {
                     std::vector<BYTE> v = RectBytes(RECT{1, 2, 30, 40});
                     v.push_back(0);
                     return v;
                   },
                   false},
        StoredList{"text_value", REG_SZ, Fixed(1, 2, 30, 40), false},
        StoredList{"right_left_of_left", REG_BINARY, Fixed(50, 2, 30, 40), false},
        StoredList{"bottom_above_top", REG_BINARY, Fixed(1, 50, 30, 40), false},
        StoredList{"absurd_coordinates", REG_BINARY, Fixed(-2000000000, 0, 2000000000, 10), false}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<StoredList, bool>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_in_the_header_size" : "_in_the_template_size");
    });

// A start whose command file gives no header makes a window of 0 x 0; its
// collapsed layout is not stored, so the start after the file is repaired
// looks like the one before.
class DamagedCommandFile : public LayoutHost, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedCommandFile, DoesNotSpoilTheNextStart) {
  const FreshStart fresh = StartWithoutLayout();
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  const RECT window = Stored(nullptr), list = Stored(L"455");

  Write("QIXWYNCMD.JSON", GetParam());
  LoadCommandWindow();
  FireSetupTimer();
  RECT r;
  GetWindowRect(Window(), &r);
  EXPECT_EQ(r.right - r.left, 0);  // the header gave no size
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  EXPECT_TRUE(Same(Stored(nullptr), window));
  EXPECT_TRUE(Same(Stored(L"455"), list));

  WriteCommandFile("https://www.pardovane.example/");
  LoadCommandWindow();
  FireSetupTimer();
  EXPECT_TRUE(Same(ChildRect(Window(), IDC_CMDWINDOW_LIST), fresh.list));
  ExpectUsableLayout(Window(), "after the repair");
}

INSTANTIATE_TEST_SUITE_P(
    Layout, DamagedCommandFile,
    ::testing::Values(R"({"main": {"cmd": "QIXWYN", "width": 180,)",
                      R"([{"main": {"cmd": "QIXWYN", "title": "K", "etitle": "C", "height": 300, "width": 180,
                          "code": 20101}}])"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      return info.index == 0 ? std::string("broken_json") : std::string("root_not_an_object");
    });

// A layout the registry refuses to store is said on the command line.
TEST_F(Layout, FailedStoreIsReported) {
  LoadCommandWindow();
  FireSetupTimer();
  win::testing::SetRegistryWriteFault([](const std::string&, std::string_view) { return 0L; });
  win::CommandLineClear();
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  win::testing::SetRegistryWriteFault(nullptr);
  EXPECT_NE(Transcript().find(L"명령 창의 배치를 레지스트리(HKEY_CURRENT_USER\\Software\\Ostrelind\\PDVHOV)에 저장하지 못했습니다."),
            std::wstring::npos)
      << win::WideToUtf8(Transcript());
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
