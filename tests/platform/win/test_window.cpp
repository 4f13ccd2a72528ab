/*
 * Tests the emulated Win32 window layer behind win/window_host.h. Each window is made through
 * win::CreateWindowObject with one shared Recorder as its procedure; the Recorder logs every
 * message, lets a test answer chosen ones and passes the rest to DefWindowProcW. Each test then
 * drives ordinary Win32 calls and checks handles, results and the logged message order: capture,
 * sending and posting, peeking, enumeration, wide and code page 949 text, destruction, geometry,
 * moves, z-order, focus, visibility, painting, classes, cursor and screen metrics. Because all
 * windows share one log, Messages filters it by handle, and tests clear the log before the step
 * they measure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_names.h"
#include "win/timer.h"
#include "win/window_host.h"

namespace {

// Records the messages a window receives, answers chosen ones and hands the
// rest to DefWindowProcW.
struct Recorder {
  // One delivered message with its raw arguments, kept in delivery order so tests can compare
  // whole sequences.
  struct Entry {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  std::vector<Entry> log;
  // Returns true when it answered the message, with the result written to the LRESULT&; false, or
  // no handler at all, sends the message on to DefWindowProcW.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> handler;

  // The lambda captures this, so every window made from it calls back into this Recorder; the
  // fixture's TearDown destroys all windows before the rec member itself is destroyed.
  win::WindowProc Proc() {
    return [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // The message is logged before the handler runs, so one whose handler throws still appears
      // in the log.
      log.push_back({h, m, w, l});
      LRESULT r = 0;
      if (handler && handler(h, m, w, l, r)) return r;
      return DefWindowProcW(h, m, w, l);
    };
  }
  // An empty filter keeps every message of h; otherwise only listed ones, so Messages(a,
  // {WM_CAPTURECHANGED}) counts a's capture losses.
  std::vector<UINT> Messages(HWND h, const std::vector<UINT>& only = {}) const {
    std::vector<UINT> out;
    for (const auto& e : log) {
      if (e.hwnd != h) continue;
      if (only.size() && std::find(only.begin(), only.end(), e.msg) == only.end()) continue;
      out.push_back(e.msg);
    }
    return out;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // Every test starts and ends with no windows, so enumeration order, focus and capture never
  // carry over from an earlier test.
  void SetUp() override { win::DestroyAllWindows(); }
  void TearDown() override { win::DestroyAllWindows(); }

  // The default frame is 400 by 300 at (100, 100); WS_OVERLAPPED without WS_VISIBLE makes it
  // hidden, and owner goes into the parent field of the spec.
  HWND Top(const std::wstring& text, RECT r = {100, 100, 500, 400}, DWORD style = WS_OVERLAPPED,
           HWND owner = nullptr, DWORD exStyle = 0) {
    win::WindowSpec s;
    s.className = L"TestFrame";
    s.text = text;
    s.style = style;
    s.exStyle = exStyle;
    s.rect = r;
    s.parent = owner;
    s.proc = rec.Proc();
    return win::CreateWindowObject(s);
  }
  // WS_CHILD is always added; id becomes the control id that GetDlgItem finds. WS_VISIBLE is the
  // default, yet the child only shows once its parent does.
  HWND Child(HWND parent, int id, RECT r = {10, 20, 110, 70}, DWORD style = WS_VISIBLE) {
    win::WindowSpec s;
    s.className = L"TestChild";
    s.style = WS_CHILD | style;
    s.rect = r;
    s.parent = parent;
    s.id = id;
    s.proc = rec.Proc();
    return win::CreateWindowObject(s);
  }

  Recorder rec;
};

TEST_F(WindowTest, TheMouseCaptureMovesAndGoesWithItsWindow) {
  HWND top = Top(L"top");
  HWND a = Child(top, 1);
  HWND b = Child(top, 2);
  // SetCapture returns the previous holder; taking capture away from a sends WM_CAPTURECHANGED to
  // a, counted below.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(rec.Messages(a, {WM_CAPTURECHANGED}).size(), 1u);
  // A null window leaves b as the holder, and the return is nullptr rather than b.
  EXPECT_EQ(SetCapture(nullptr), nullptr);  // not a window: nothing changes
  EXPECT_EQ(GetCapture(), b);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(rec.Messages(b, {WM_CAPTURECHANGED}).size(), 1u);
  // Destroying the window that holds the capture clears it.
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, SendMessageRunsAtOncePostMessageWaitsForThePump) {
  HWND w = Top(L"frame");
  rec.handler = [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
    if (m != WM_USER + 1) return false;
    r = static_cast<LRESULT>(wp) + lp;
    return true;
  };
  // The handler answers wp + lp, so 40 + 2 comes straight back as 42 without any pump.
  EXPECT_EQ(SendMessageW(w, WM_USER + 1, 40, 2), 42);

  rec.log.clear();
  ASSERT_TRUE(PostMessageW(w, WM_USER + 2, 1, 0));
  ASSERT_TRUE(PostMessageW(w, WM_USER + 3, 2, 0));
  // Posting alone never calls the procedure; both messages wait in the queue until PumpMessages.
  EXPECT_TRUE(rec.log.empty());
  EXPECT_EQ(win::PendingMessageCount(), 2u);

  // A message posted while the pump runs waits for the next pump.
  rec.handler = [w](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER + 2) PostMessageW(w, WM_USER + 4, 0, 0);
    return false;
  };
  // The pump delivers only what was queued when it started and returns that count, so WM_USER + 4,
  // posted while WM_USER + 2 was handled, is left for the second pump, which returns 1.
  EXPECT_EQ(win::PumpMessages(), 2);
  EXPECT_EQ(rec.Messages(w), (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(win::PumpMessages(), 1);
  EXPECT_EQ(rec.Messages(w).back(), WM_USER + 4);
  EXPECT_EQ(win::PendingMessageCount(), 0u);
}

TEST_F(WindowTest, AProcedureThatThrowsLeavesTheUndeliveredMessagesQueued) {
  HWND w = Top(L"frame");
  // Of the four queued messages, WM_USER + 0 is delivered and WM_USER + 1 throws out of the pump;
  // the throwing one counts as taken, leaving 2 and 3 queued for the next pump.
  rec.handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) -> bool {
    if (m == WM_USER + 1) throw std::runtime_error("handler failed");
    return false;
  };
  for (UINT m : {WM_USER + 0, WM_USER + 1, WM_USER + 2, WM_USER + 3}) PostMessageW(w, m, 0, 0);
  EXPECT_THROW(win::PumpMessages(), std::runtime_error);
  EXPECT_EQ(win::PendingMessageCount(), 2u);
  EXPECT_EQ(win::PumpMessages(), 2);
  EXPECT_EQ(rec.Messages(w, {WM_USER + 0, WM_USER + 1, WM_USER + 2, WM_USER + 3}),
            (std::vector<UINT>{WM_USER + 0, WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST_F(WindowTest, MessagesToADestroyedWindowFail) {
  HWND w = Top(L"frame");
  // The handler would answer 7, so a 0 from SendMessageW below shows the procedure of the
  // destroyed window was never called.
  rec.handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    r = 7;
    return m == WM_USER;
  };
  ASSERT_TRUE(PostMessageW(w, WM_USER, 0, 0));
  ASSERT_TRUE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
  rec.log.clear();
  // The message posted before the destroy is dropped rather than delivered, so the pump reports 0
  // and logs nothing.
  EXPECT_EQ(win::PumpMessages(), 0);  // the queued one is dropped
  EXPECT_TRUE(rec.log.empty());
  EXPECT_FALSE(DestroyWindow(w));

  // A new window never gets the old handle back.
  HWND again = Top(L"frame");
  EXPECT_NE(again, w);
  EXPECT_FALSE(IsWindow(w));
}

// Five messages are queued: four to windows and WM_QUIT, a thread message with no window.
TEST_F(WindowTest, PeekMessageFiltersByWindowAndRange) {
  HWND a = Top(L"a");
  HWND b = Top(L"b");
  HWND child = Child(a, 5);
  PostMessageW(b, WM_USER + 1, 0, 0);
  PostMessageW(child, WM_USER + 2, 0, 0);
  PostMessageW(a, WM_USER + 3, 0, 0);
  PostMessageW(nullptr, WM_QUIT, 9, 0);

  MSG m{};
  // The pump leaves a thread message for whoever peeks for it.
  HWND c = Top(L"c");
  PostMessageW(c, WM_USER + 5, 0, 0);
  // The pump dispatches the four window messages and returns 4; WM_QUIT stays queued, as the peek
  // below shows, and three window messages are then posted again, making 4 pending.
  EXPECT_EQ(win::PumpMessages(), 4);
  EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  PostMessageW(b, WM_USER + 1, 0, 0);
  PostMessageW(child, WM_USER + 2, 0, 0);
  PostMessageW(a, WM_USER + 3, 0, 0);

  // The window filter takes the window's children too; PM_NOREMOVE keeps it.
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, child);
  EXPECT_EQ(win::PendingMessageCount(), 4u);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  // b's only message is WM_USER + 1, outside the range 2 to 3, so nothing is found.
  EXPECT_FALSE(PeekMessageW(&m, b, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  // A window of -1 selects only messages posted with no window, here WM_QUIT with its wParam of 9;
  // removing it and a's message leaves 2.
  ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 9u);
  EXPECT_EQ(win::PendingMessageCount(), 2u);
}

// Appends each caption (cut to 63 characters plus its terminator) to the vector passed in p, and
// returns TRUE to keep enumerating.
BOOL CollectTitles(HWND h, LPARAM p) {
  wchar_t buf[64];
  GetWindowTextW(h, buf, 64);
  reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(buf);
  return TRUE;
}

// Only top-level windows are visited: the child is skipped, the owned popup counts, the destroyed
// "two" is gone, and raising "three" leaves creation order unchanged.
TEST_F(WindowTest, EnumWindowsVisitsTopLevelWindowsInCreationOrder) {
  HWND first = Top(L"one");
  Top(L"two", {0, 0, 10, 10}, WS_VISIBLE);
  Child(first, 1);
  HWND third = Top(L"three", {0, 0, 10, 10}, WS_POPUP, first);  // owned, still top-level
  Top(L"four");
  // Raising a window changes nothing in the enumeration order.
  SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  DestroyWindow(FindWindowW(nullptr, L"two"));

  std::vector<std::wstring> titles;
  EXPECT_TRUE(EnumWindows(CollectTitles, reinterpret_cast<LPARAM>(&titles)));
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"one", L"three", L"four"}));

  int visited = 0;
  // The count reaches 1 (keep going), then 2 (stop); a callback's FALSE ends the walk and makes
  // EnumWindows itself return FALSE.
  EXPECT_FALSE(EnumWindows([](HWND, LPARAM p) -> BOOL { return ++*reinterpret_cast<int*>(p) < 2; },
                           reinterpret_cast<LPARAM>(&visited)));
  EXPECT_EQ(visited, 2);
}

// The way a plug-in finds the other plug-in's window: by a title contained
// in the caption and one identity message.
struct Search {
  // title is matched as a substring of the caption; code is the answer expected to WM_USER + 1001;
  // found stays nullptr when no window matches both.
  const wchar_t* title;
  LRESULT code;
  HWND found = nullptr;
};
// Returns TRUE to keep searching and FALSE on a match, which stops EnumWindows with the window in
// found. Captions are read into 256 characters.
BOOL FindByTitleAndCode(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  wchar_t caption[256];
  GetWindowTextW(h, caption, 256);
  if (!wcsstr(caption, s->title)) return TRUE;
  // The identity message goes only to windows whose caption already matched, so unrelated windows
  // are never asked.
  if (SendMessageW(h, WM_USER + 1001, 0, 0) != s->code) return TRUE;
  s->found = h;
  return FALSE;
}

TEST_F(WindowTest, SearchByCaptionAndIdentityMessagePicksTheAnsweringWindow) {
  // The impostor's caption also contains "Parts window", and it is created first, so it is asked
  // first and answers 0.
  HWND impostor = Top(L"Parts window (old)");
  HWND real = Top(L"Parts window");
  Top(L"Unrelated");
  rec.handler = [real](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_USER + 1001) return false;
    r = h == real ? 4711 : 0;
    return true;
  };
  Search s{L"Parts window", 4711};
  EnumWindows(FindByTitleAndCode, reinterpret_cast<LPARAM>(&s));
  EXPECT_EQ(s.found, real);
  EXPECT_EQ(rec.Messages(impostor, {WM_USER + 1001}).size(), 1u);

  // No window answers 99, so the search runs to the end and found stays nullptr.
  Search none{L"Parts window", 99};
  EnumWindows(FindByTitleAndCode, reinterpret_cast<LPARAM>(&none));
  EXPECT_EQ(none.found, nullptr);
}

TEST_F(WindowTest, WindowTextIsCutToTheBuffer) {
  HWND w = Top(L"");
  ASSERT_TRUE(SetWindowTextW(w, L"Parts"));
  struct Case {
    int size;
    std::wstring expected;
    int length;
  };
  // The size counts the terminator: 3 gives "Pa" and returns 2, 1 gives an empty string; the
  // return value is the number of characters copied without it.
  for (const Case& c : std::vector<Case>{{1, L"", 0}, {3, L"Pa", 2}, {5, L"Part", 4}, {6, L"Parts", 5}, {64, L"Parts", 5}}) {
    std::vector<wchar_t> buf(static_cast<std::size_t>(c.size), L'#');
    EXPECT_EQ(GetWindowTextW(w, buf.data(), c.size), c.length) << c.size;
    EXPECT_EQ(std::wstring(buf.data()), c.expected) << c.size;
  }
  EXPECT_EQ(GetWindowTextLengthW(w), 5);
  wchar_t untouched[4] = L"xyz";
  // With a size of 0 nothing is written, not even a terminator.
  EXPECT_EQ(GetWindowTextW(w, untouched, 0), 0);
  EXPECT_EQ(untouched[0], L'x');

  // A window that keeps its own text answers WM_GETTEXT itself.
  rec.handler = [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
    if (m != WM_GETTEXT) return false;
    wcsncpy(reinterpret_cast<wchar_t*>(lp), L"own", wp);
    r = 3;
    return true;
  };
  wchar_t buf[16];
  EXPECT_EQ(GetWindowTextW(w, buf, 16), 3);
  EXPECT_STREQ(buf, L"own");
  // FindWindowW still matches the stored text "Parts", not the "own" answer; the class matches
  // without regard to case, the title does not.
  EXPECT_EQ(FindWindowW(L"testframe", L"Parts"), w);  // class without regard to case
  EXPECT_EQ(FindWindowW(nullptr, L"parts"), nullptr);
}

TEST_F(WindowTest, NarrowTextIsCodePage949CutAtWholeCharacters) {
  HWND w = Top(L"");
  ASSERT_TRUE(SetWindowTextA(w, "\xC7\xD1\xB1\xDB setup"));  // two Korean characters
  wchar_t wide[16];
  GetWindowTextW(w, wide, 16);
  EXPECT_STREQ(wide, L"\xD55C\xAE00 setup");
  // Each of the two Korean characters takes two bytes in code page 949, so the narrow length is 2
  // * 2 + 6 for " setup", giving 10.
  EXPECT_EQ(GetWindowTextLengthA(w), 10);
  struct Case {
    int size;
    std::string expected;
  };
  // Only whole characters are copied: size 2 leaves one byte plus terminator, too little for the
  // first character, so nothing; 3 and 4 both fit only the first character, as the second would
  // need bytes 3 and 4 plus the terminator.
  for (const Case& c : std::vector<Case>{{2, ""}, {3, "\xC7\xD1"}, {4, "\xC7\xD1"}, {64, "\xC7\xD1\xB1\xDB setup"}}) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetWindowTextA(w, buf, c.size), static_cast<int>(c.expected.size())) << c.size;
    EXPECT_EQ(std::string(buf), c.expected) << c.size;
  }
  // A character with no code page 949 form reads back narrow as '?', still counting as one byte.
  SetWindowTextW(w, L"\x0E01x");  // not in the code page
  char buf[8];
  EXPECT_EQ(GetWindowTextA(w, buf, 8), 2);
  EXPECT_STREQ(buf, "?x");
  // Bytes that are not valid code page 949 make SetWindowTextA fail, and the previous text is
  // kept.
  EXPECT_FALSE(SetWindowTextA(w, "\xFF\xFF"));
  GetWindowTextW(w, wide, 16);
  EXPECT_STREQ(wide, L"\x0E01x");  // refused text changes nothing
}

TEST_F(WindowTest, DestroyTakesChildrenAndOwnedWindowsInOrder) {
  HWND frame = Top(L"frame");
  HWND a = Child(frame, 1);
  HWND a1 = Child(a, 11);
  HWND b = Child(frame, 2);
  // Passing the child a1 as owner makes its top-level window, the frame, the owner, so destroying
  // the frame takes this popup too.
  HWND owned = Top(L"owned", {0, 0, 10, 10}, WS_POPUP, a1);  // owner is a1's top-level
  HWND stranger = Top(L"stranger");
  rec.log.clear();
  ASSERT_TRUE(DestroyWindow(frame));

  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& e : rec.log)
    if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY) order.emplace_back(e.hwnd, e.msg);
  // The owned window goes completely first; then WM_DESTROY runs from the frame down through its
  // children in creation order, and WM_NCDESTROY comes in exactly the reverse of that order.
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {frame, WM_DESTROY}, {a, WM_DESTROY},
      {a1, WM_DESTROY},    {b, WM_DESTROY},       {b, WM_NCDESTROY},   {a1, WM_NCDESTROY},
      {a, WM_NCDESTROY},   {frame, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {frame, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(IsWindow(stranger));
}

TEST_F(WindowTest, WindowStaysUsableDuringItsDestroyMessage) {
  HWND frame = Top(L"frame");
  HWND list = Child(frame, 1109);
  // Timer 101 is still set when the frame is destroyed; it is checked at the end.
  SetTimer(frame, 101, 1000, nullptr);
  RECT seen{};
  HWND childSeen = nullptr;
  // During WM_DESTROY the handler reads the frame's rectangle and looks up its child; both still
  // answer.
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (h == frame && m == WM_DESTROY) {
      GetWindowRect(h, &seen);
      childSeen = GetDlgItem(h, 1109);
    }
    return false;
  };
  // WM_CLOSE through DefWindowProcW destroys the window from inside its own
  // procedure.
  SendMessageW(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(seen.left, 100);
  EXPECT_EQ(childSeen, list);
  // No timer of the destroyed frame survives it.
  EXPECT_EQ(win::TimerCount(frame), 0u);
}

// One frame style; the frame is always 400 by 300 at (100, 50), and client holds only the expected
// size.
struct GeometryCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  RECT client;  // expected client rectangle's size as (0, 0, cx, cy)
  POINT clientOrigin;  // expected screen position of client (0, 0)
};
// Lets gtest print a case by its name in failure output.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class WindowGeometry : public WindowTest, public ::testing::WithParamInterface<GeometryCase> {};

// The borders follow from the numbers: "caption" puts 3 on each side and the bottom and 26 at the
// top (400 - 6 = 394, 300 - 29 = 271, origin 100 + 3, 50 + 26); the client edge is 2 on each side
// plus a 17-wide scroll bar (400 - 4 - 17 = 379).
TEST_P(WindowGeometry, ClientAreaLiesInsideTheFrame) {
  const auto& c = GetParam();
  HWND w = Top(L"w", {100, 50, 500, 350}, c.style, nullptr, c.exStyle);
  RECT rc;
  ASSERT_TRUE(GetClientRect(w, &rc));
  EXPECT_EQ(rc.right, c.client.right);
  EXPECT_EQ(rc.bottom, c.client.bottom);
  POINT p{0, 0};
  ClientToScreen(w, &p);
  EXPECT_EQ(p.x, c.clientOrigin.x);
  EXPECT_EQ(p.y, c.clientOrigin.y);
  RECT adjusted{0, 0, rc.right, rc.bottom};
  // AdjustWindowRectEx must undo the client computation for every style, giving back the 400 by
  // 300 frame.
  AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
  EXPECT_EQ(adjusted.right - adjusted.left, 400);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 300);

  // A child at (10, 20) in the client area, and the round trip back.
  HWND child = Child(w, 7, {10, 20, 60, 45});
  RECT wr;
  GetWindowRect(child, &wr);
  EXPECT_EQ(wr.left, c.clientOrigin.x + 10);
  EXPECT_EQ(wr.top, c.clientOrigin.y + 20);
  EXPECT_EQ(wr.right - wr.left, 50);
  POINT q{wr.left + 3, wr.top + 4};
  ScreenToClient(child, &q);
  EXPECT_EQ(q.x, 3);
  EXPECT_EQ(q.y, 4);
  POINT pts[1] = {{0, 0}};
  MapWindowPoints(child, w, pts, 1);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[0].y, 20);
  // The child is visible but its hidden top-level window is not, so the point hits nothing; once
  // the frame is shown, the deepest visible window under the point is the child.
  EXPECT_EQ(WindowFromPoint(POINT{wr.left + 1, wr.top + 1}), nullptr);  // nothing visible yet
  ShowWindow(w, SW_SHOWNA);
  EXPECT_EQ(WindowFromPoint(POINT{wr.left + 1, wr.top + 1}), child);
}

// CaseName names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Styles, WindowGeometry,
    ::testing::Values(GeometryCase{"bare", WS_POPUP, 0, {0, 0, 400, 300}, {100, 50}},
                      GeometryCase{"border", WS_POPUP | WS_BORDER, 0, {0, 0, 398, 298}, {101, 51}},
                      GeometryCase{"caption", WS_CAPTION, 0, {0, 0, 394, 271}, {103, 76}},
                      GeometryCase{"sizable tool window", WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW,
                                   {0, 0, 392, 275}, {104, 71}},
                      GeometryCase{"client edge and scroll bar", WS_POPUP | WS_VSCROLL, WS_EX_CLIENTEDGE,
                                   {0, 0, 379, 296}, {102, 52}}),
    qwtest::CaseName());

TEST_F(WindowTest, MoveReportsChangesOnlyAndLetsTheWindowAdjustThePosition) {
  HWND w = Top(L"w", {100, 100, 300, 250}, WS_POPUP);
  // Positions near the left edge stick to it, as a docking window does.
  rec.handler = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
      if (wp->x > 0 && wp->x <= 20) wp->x = 0;
    }
    return false;
  };
  struct Step {
    int x, y, cx, cy;
    std::vector<UINT> messages;
    RECT after;
  };
  // Each step lists only the messages for what really changed: step 1 moves 100 to 0 with no size
  // change, step 2 changes nothing, step 3 only widens to 250, step 4 changes both.
  std::vector<Step> steps = {
      {15, 100, 200, 150, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}, {0, 100, 200, 250}},
      {0, 100, 200, 150, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}, {0, 100, 200, 250}},
      {0, 100, 250, 150, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}, {0, 100, 250, 250}},
      {40, 10, 100, 50, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, {40, 10, 140, 60}},
  };
  for (const auto& s : steps) {
    rec.log.clear();
    ASSERT_TRUE(MoveWindow(w, s.x, s.y, s.cx, s.cy, TRUE));
    EXPECT_EQ(rec.Messages(w), s.messages) << s.x;
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &s.after)) << s.x << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // The last step's final message is WM_SIZE; its lp carries the client width 100 in the low word
  // and height 50 in the high word, equal to the window size for a borderless popup.
  const auto& size = rec.log.back();
  EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(size.lp)), 100);
  EXPECT_EQ(HIWORD(static_cast<UINT_PTR>(size.lp)), 50);
}

TEST_F(WindowTest, MovingAgainFromTheMoveMessageSettles) {
  // A window that snaps itself to x = 0 whenever it lands within 20 pixels.
  HWND w = Top(L"w", {300, 300, 400, 400}, WS_POPUP);
  int moves = 0;
  // Moving to 12 raises WM_MOVE, whose handler moves again to 0; the second WM_MOVE finds left 0,
  // outside 1 to 20, so it stops after 2 moves.
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_MOVE) {
      ++moves;
      RECT r;
      GetWindowRect(h, &r);
      if (r.left > 0 && r.left <= 20) SetWindowPos(h, HWND_TOP, 0, r.top, 0, 0, SWP_NOSIZE);
    }
    return false;
  };
  SetWindowPos(w, nullptr, 12, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(moves, 2);
}

TEST_F(WindowTest, ChildrenKeepZOrderAndControlIds) {
  HWND dlg = Top(L"dlg");
  HWND c1 = Child(dlg, 1104);
  HWND c2 = Child(dlg, 1109);
  HWND c3 = Child(dlg, 1110);
  // Children start in creation order from GW_CHILD; HWND_TOP brings c3 to the front and
  // HWND_BOTTOM sends c1 to the back, giving c3, c2, c1.
  EXPECT_EQ(GetWindow(dlg, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), nullptr);
  SetWindowPos(c3, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(c1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::vector<HWND> order;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) order.push_back(c);
  EXPECT_EQ(order, (std::vector<HWND>{c3, c2, c1}));

  EXPECT_EQ(GetDlgItem(dlg, 1109), c2);
  EXPECT_EQ(GetDlgItem(dlg, 4242), nullptr);
  EXPECT_EQ(GetDlgCtrlID(c3), 1110);
  EXPECT_EQ(GetParent(c2), dlg);
  EXPECT_EQ(GetParent(dlg), nullptr);
  EXPECT_TRUE(IsChild(dlg, c2));
  // An owner given as a child is replaced by its top-level window, which GetParent, GW_OWNER and
  // GA_ROOTOWNER all report.
  HWND popup = Top(L"popup", {0, 0, 1, 1}, WS_POPUP, c2);
  EXPECT_EQ(GetParent(popup), dlg);  // a popup's parent is its (top-level) owner
  EXPECT_EQ(GetWindow(popup, GW_OWNER), dlg);
  EXPECT_EQ(GetAncestor(c2, GA_ROOT), dlg);
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), dlg);

  // A WS_CHILD window with no parent is refused with nullptr.
  win::WindowSpec orphan;
  orphan.style = WS_CHILD;
  orphan.parent = nullptr;
  EXPECT_EQ(win::CreateWindowObject(orphan), nullptr);
}

TEST_F(WindowTest, FocusActivatesTheTopLevelWindowAndNotifiesBothSides) {
  HWND frame = Top(L"frame", {0, 0, 800, 600}, WS_VISIBLE);
  HWND view = Child(frame, 1);
  HWND palette = Top(L"palette", {0, 0, 200, 300}, WS_CAPTION, frame);

  rec.log.clear();
  // SetFocus on a child of an inactive frame activates the frame first: the frame gets
  // WM_ACTIVATE, then WM_SETFOCUS from the default activation, then WM_KILLFOCUS as the focus
  // moves on to view.
  EXPECT_EQ(SetFocus(view), nullptr);
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_EQ(GetFocus(), view);
  EXPECT_EQ(rec.Messages(frame, {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}));
  EXPECT_EQ(rec.Messages(view, {WM_SETFOCUS}).size(), 1u);

  // Showing the palette activates it; its default handling takes the focus.
  rec.log.clear();
  // The palette is owned by the frame; its activation takes the focus from view, which gets
  // WM_KILLFOCUS.
  ShowWindow(palette, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), palette);
  EXPECT_EQ(GetFocus(), palette);
  EXPECT_EQ(rec.Messages(view, {WM_KILLFOCUS}).size(), 1u);

  // Hiding it hands activation back to its owner.
  ShowWindow(palette, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_FALSE(IsWindowVisible(palette));

  // A window that is shown without activation leaves the focus alone.
  SetFocus(view);
  ShowWindow(palette, SW_SHOWNA);
  EXPECT_EQ(GetFocus(), view);

  // Destroying the window that has the focus leaves no window with it.
  DestroyWindow(view);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, VisibilityFollowsTheParentAndEnabledStateIsTheWindowsOwn) {
  HWND frame = Top(L"frame");
  HWND child = Child(frame, 1, {0, 0, 10, 10}, WS_VISIBLE);
  // WS_VISIBLE is set on the child, but IsWindowVisible also needs every parent shown.
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  // ShowWindow returns whether the window was visible before: FALSE here, TRUE for the later hide.
  EXPECT_FALSE(ShowWindow(frame, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(frame, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(frame));

  // EnableWindow returns TRUE only when the window was disabled before the call; WM_ENABLE is sent
  // only on a real change, so the repeated disable adds none and the count is 2.
  EXPECT_FALSE(EnableWindow(child, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, FALSE));  // was disabled
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
  EXPECT_EQ(rec.Messages(child, {WM_ENABLE}).size(), 2u);
}

TEST_F(WindowTest, PaintIsSentOnlyToVisibleWindowsThatNeedIt) {
  HWND w = Top(L"w", {0, 0, 100, 100}, WS_VISIBLE | WS_POPUP);
  int paints = 0;
  rec.handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_PAINT) ++paints;
    return false;
  };
  // WM_PAINT is sent only when the update region is not empty.
  UpdateWindow(w);  // created visible: nothing invalid yet
  EXPECT_EQ(paints, 0);
  RECT part{10, 10, 20, 20};
  InvalidateRect(w, &part, FALSE);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(w, &upd, FALSE));
  EXPECT_TRUE(EqualRect(&upd, &part));
  // The handler passes WM_PAINT to DefWindowProcW, which validates the region, so the second
  // UpdateWindow finds nothing to paint.
  UpdateWindow(w);
  UpdateWindow(w);
  EXPECT_EQ(paints, 1);  // DefWindowProcW validated it
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(paints, 2);
  // A hidden window gets no WM_PAINT even after being invalidated and updated.
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(paints, 2);
}

TEST_F(WindowTest, ClassesRegisteredByNameCreateWindowsWithTheirProcedure) {
  // The procedure is a lambda without captures so it can convert to a plain window procedure
  // pointer; the counter is static for the same reason.
  static int created = 0;
  WNDCLASSW wc;
  wc.lpszClassName = L"PlainProcClass";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) {
      ++created;
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
      // Returning -1 from WM_CREATE makes CreateWindowExW return nullptr, yet WM_CREATE still ran,
      // so the refused and the accepted windows together make created 2.
      return cs->lpCreateParams ? -1 : 0;  // a creation parameter refuses the window
    }
    return DefWindowProcW(h, m, w, l);
  };
  ASSERT_NE(RegisterClassW(&wc), 0);
  EXPECT_EQ(RegisterClassW(&wc), 0);  // already there
  int refuse = 1;
  // The class name is found without regard to case, and &refuse arrives as lpCreateParams.
  EXPECT_EQ(CreateWindowExW(0, L"plainprocclass", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, &refuse),
            nullptr);
  HWND ok = CreateWindowExW(0, L"PlainProcClass", L"ok", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(created, 2);
  // BUTTON is a class available without registration; for a child, the HMENU argument carries its
  // control id, 1 here.
  HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD, 0, 0, 10, 10, ok, reinterpret_cast<HMENU>(1), nullptr,
                                nullptr);
  EXPECT_EQ(GetDlgItem(ok, 1), button);
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The class is removed at the end, since the second RegisterClassW above shows a name registered
  // twice is refused.
  UnregisterClassW(L"PlainProcClass", nullptr);
}

TEST_F(WindowTest, CursorStaysOnScreenAndTravelsWithPostedMessages) {
  HWND w = Top(L"w");
  // The cursor is clamped to the 1920 by 1080 screen: -5 becomes 0 and 5000 becomes 1079, the last
  // row.
  SetCursorPos(-5, 5000);
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1079);
  SetCursorPos(640, 480);
  PostMessageW(w, WM_USER, 0, 0);
  MSG m{};
  // The posted message carries the cursor position in its pt.
  ASSERT_TRUE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.pt.x, 640);
  EXPECT_EQ(m.pt.y, 480);

  // Loading the same system cursor twice gives the same handle, different ids give different ones,
  // and the unknown id 1 gives nullptr.
  HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_CROSS), cross);
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), cross);
  EXPECT_EQ(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(1))), nullptr);
  HCURSOR before = GetCursor();
  // SetCursor returns the previous cursor; it is set back at the end of the test.
  EXPECT_EQ(SetCursor(cross), before);
  EXPECT_EQ(GetCursor(), cross);
  SetCursor(before);
}

// The screen is fixed at 1920 by 1080, and the work area stops 40 rows short of its bottom.
TEST(SystemMetrics, ScreenAndWorkAreaAreFixed) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1920);
  EXPECT_EQ(work.bottom, 1040);
}

}  // namespace
