// Pictures of windows: frame, caption, background erasing, children
// painting through their own clipped DCs, PNG files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "win/gdi.h"
#include "win/render.h"
#include "win/window_host.h"

namespace {

namespace fs = std::filesystem;

class RenderTest : public testing::Test {
 protected:
  void TearDown() override { win::DestroyAllWindows(); }

  static HWND Dialog(const wchar_t* text, DWORD style, DWORD exStyle = 0,
                     win::WindowProc proc = {}) {
    win::WindowSpec s;
    s.className = L"#32770";
    s.text = text;
    s.style = style;
    s.exStyle = exStyle;
    s.rect = {200, 150, 520, 330};
    s.proc = std::move(proc);
    return win::CreateWindowObject(s);
  }

  static HWND Child(HWND parent, RECT r, win::WindowProc proc, DWORD style = WS_VISIBLE,
                    DWORD exStyle = 0) {
    win::WindowSpec s;
    s.className = L"STATIC";
    s.style = WS_CHILD | style;
    s.exStyle = exStyle;
    s.rect = r;
    s.parent = parent;
    s.proc = std::move(proc);
    return win::CreateWindowObject(s);
  }

  // Pixels in a rectangle of the picture that are not the colour.
  static int CountNot(const win::Picture& p, RECT r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += p.At(x, y) != c;
    return n;
  }
};

// A window procedure that fills its client area with a colour in WM_PAINT.
win::WindowProc Filler(COLORREF color, int* paints = nullptr) {
  return [color, paints](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // Paint beyond the client area: the DC's clip must hold it in.
      RECT big{-50, -50, 1000, 1000};
      FillSolidRect(dc, &big, color);
      EndPaint(h, &ps);
      if (paints) ++*paints;
      return 0;
    }
    return DefWindowProcW(h, m, w, l);
  };
}

TEST_F(RenderTest, FrameCaptionAndClientOfADialog) {
  HWND dlg = Dialog(L"커플링 선택 - Coupling", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                    WS_EX_DLGMODALFRAME);
  SetActiveWindow(dlg);
  win::Picture p = win::RenderWindow(dlg);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 180);
  RECT client;
  GetClientRect(dlg, &client);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  int cx = origin.x - 200, cy = origin.y - 150;  // client corner in the picture
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  EXPECT_EQ(cx, frame);
  // Raised frame: light outer top-left, dark outer bottom-right.
  EXPECT_EQ(p.At(0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(p.At(319, 179), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(p.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Caption bar: active colour at its left end, its gradient colour at the right.
  EXPECT_EQ(p.At(frame, frame + 2), GetSysColor(COLOR_ACTIVECAPTION));
  // The caption text is drawn (caption-text-coloured pixels in the bar's left part).
  int textPixels = 0;
  for (int y = frame; y < cy - 1; ++y)
    for (int x = frame; x < 200; ++x) textPixels += p.At(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
  EXPECT_GT(textPixels, 40);
  // The close box: a raised button near the right end with a dark glyph.
  RECT closeBox{250, frame, 320 - frame, cy - 1};
  EXPECT_GT(CountNot(p, closeBox, GetSysColor(COLOR_BTNFACE)), 0);
  int glyph = 0;
  for (int y = closeBox.top; y < closeBox.bottom; ++y)
    for (int x = closeBox.left; x < closeBox.right; ++x) glyph += p.At(x, y) == RGB(0, 0, 0);
  EXPECT_GT(glyph, 8);
  // The client area was erased with the dialog class's 3D face brush.
  RECT inside{cx, cy, cx + client.right, cy + client.bottom};
  EXPECT_EQ(CountNot(p, inside, GetSysColor(COLOR_BTNFACE)), 0);

  // Inactive: the caption turns grey.
  SetActiveWindow(nullptr);
  win::Picture q = win::RenderWindow(dlg);
  EXPECT_EQ(q.At(frame, frame + 2), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(RenderTest, FramesFollowTheStyles) {
  struct Case {
    const char* name;
    DWORD style, exStyle;
    COLORREF corner;  // pixel (0, 0)
    bool caption;
  };
  const Case cases[] = {
      {"thick frame", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, GetSysColor(COLOR_3DLIGHT), true},
      {"border only", WS_POPUP | WS_BORDER, 0, GetSysColor(COLOR_WINDOWFRAME), false},
      {"no frame", WS_POPUP, 0, GetSysColor(COLOR_BTNFACE), false},
      {"tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW,
       GetSysColor(COLOR_3DLIGHT), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = Dialog(L"Frame", c.style, c.exStyle);
    win::Picture p = win::RenderWindow(w);
    EXPECT_EQ(p.At(0, 0), c.corner);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    int captionPixels = CountNot(p, RECT{0, 0, 320, o.y - 150}, GetSysColor(COLOR_BTNFACE));
    if (c.caption)
      EXPECT_GT(captionPixels, 100);
    else
      EXPECT_LE(captionPixels, 320 * 2 + 180 * 2);  // at most the frame line
    DestroyWindow(w);
  }
}

TEST_F(RenderTest, ChildrenPaintClippedInZOrder) {
  HWND dlg = Dialog(L"Children", WS_POPUP | WS_VISIBLE);
  int redPaints = 0;
  // Created first: top of the Z order, painted last, over the blue one.
  Child(dlg, RECT{10, 10, 60, 40}, Filler(RGB(255, 0, 0), &redPaints));
  Child(dlg, RECT{40, 20, 100, 60}, Filler(RGB(0, 0, 255)));
  Child(dlg, RECT{150, 10, 200, 40}, Filler(RGB(0, 255, 0)), 0);  // hidden
  // A child with a client edge and a grandchild that spills over.
  HWND framed = Child(dlg, RECT{150, 80, 250, 150}, Filler(RGB(255, 255, 0)), WS_VISIBLE,
                      WS_EX_CLIENTEDGE);
  Child(framed, RECT{80, 10, 200, 30}, Filler(RGB(255, 0, 255)));
  win::Picture p = win::RenderWindow(dlg);
  EXPECT_EQ(redPaints, 1);
  EXPECT_EQ(p.At(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(p.At(59, 39), RGB(255, 0, 0));  // overlap: red is on top
  EXPECT_EQ(p.At(60, 39), RGB(0, 0, 255));
  EXPECT_EQ(p.At(99, 59), RGB(0, 0, 255));
  EXPECT_EQ(p.At(100, 59), GetSysColor(COLOR_BTNFACE));  // clipped to the child
  EXPECT_EQ(p.At(9, 9), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(p.At(170, 20), GetSysColor(COLOR_BTNFACE));  // hidden child not drawn
  // The sunken edge around the framed child's client area.
  EXPECT_EQ(p.At(150, 80), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(p.At(151, 81), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(p.At(152, 82), RGB(255, 255, 0));
  // The grandchild sits in its parent's client coordinates and is cut at
  // the parent's client area.
  EXPECT_EQ(p.At(152 + 80, 82 + 10), RGB(255, 0, 255));
  EXPECT_EQ(p.At(247, 92), RGB(255, 0, 255));
  EXPECT_EQ(p.At(248, 92), GetSysColor(COLOR_3DLIGHT));  // the edge, not magenta
}

TEST_F(RenderTest, DrawingOutsideRenderingGoesNowhere) {
  HWND dlg = Dialog(L"Scratch", WS_POPUP | WS_VISIBLE);
  HWND child = Child(dlg, RECT{0, 0, 50, 50}, {});
  // Painting on a timer through GetDC draws into a scratch image: measuring
  // works, the picture only shows what WM_PAINT draws.
  HDC dc = GetDC(child);
  ASSERT_TRUE(dc);
  RECT r{0, 0, 50, 50};
  FillSolidRect(dc, &r, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, L"Text", 4, &sz));
  EXPECT_GT(sz.cx, 0);
  ReleaseDC(child, dc);
  PAINTSTRUCT ps;
  HDC pdc = BeginPaint(child, &ps);
  EXPECT_TRUE(pdc);
  EXPECT_EQ(ps.rcPaint.right, 50);
  EndPaint(child, &ps);
  win::Picture p = win::RenderWindow(dlg);
  EXPECT_EQ(p.At(5, 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(win::RenderWindow(nullptr).empty());
}

TEST_F(RenderTest, PngFilesAreWrittenWhole) {
  HWND dlg = Dialog(L"부품 - PNG", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                    WS_EX_DLGMODALFRAME);
  Child(dlg, RECT{10, 10, 100, 40}, Filler(RGB(0, 128, 0)));
  fs::path dir = fs::temp_directory_path() / ("qw_render_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "dialog.png").string();
  std::string error;
  ASSERT_TRUE(win::RenderWindowToPng(dlg, path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // A folder that does not exist: refused with a reason, nothing left behind.
  std::string bad = (dir / "missing" / "x.png").string();
  EXPECT_FALSE(win::RenderWindowToPng(dlg, bad, &error));
  EXPECT_NE(error.find("x.png"), std::string::npos);
  EXPECT_FALSE(win::RenderWindowToPng(nullptr, path, &error));
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(RenderTest, APictureTakenWhilePaintingLeavesTheOuterPictureWhole) {
  // A child that, while painting, asks for a picture of its dialog (as a
  // snapshot hook might) and then paints: its paint still reaches the outer
  // picture, and the inner picture is complete too.
  HWND dlg = Dialog(L"Nested", WS_POPUP | WS_VISIBLE);
  win::Picture inner;
  int depth = 0;
  win::WindowProc proc = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      if (depth++ == 0) inner = win::RenderWindow(dlg);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r{0, 0, 20, 20};
      FillSolidRect(dc, &r, RGB(0, 0, 255));
      EndPaint(h, &ps);
      --depth;
      return 0;
    }
    return DefWindowProcW(h, m, w, l);
  };
  Child(dlg, RECT{5, 5, 25, 25}, proc);
  win::Picture outer = win::RenderWindow(dlg);
  EXPECT_EQ(outer.At(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(inner.At(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(outer.At(30, 30), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

#include "win/scrollbar.h"

namespace {

TEST(ScrollBar, ValuesStayInRange) {
  win::WindowSpec s;
  s.className = L"STATIC";
  s.style = WS_POPUP | WS_VSCROLL;
  s.rect = {0, 0, 100, 100};
  HWND w = win::CreateWindowObject(s);
  struct Case {
    int min, max;
    UINT page;
    int pos, expectPos;
    UINT expectPage;
  };
  const Case cases[] = {
      {0, 99, 10, 50, 50, 10},   {0, 99, 10, 95, 90, 10}, {0, 99, 10, -5, 0, 10},
      {0, 9, 20, 5, 0, 10},      {10, 5, 0, 7, 10, 0},    {-50, 50, 0, 50, 50, 0},
      {0, 99, 1, 99, 99, 1},
  };
  for (const auto& c : cases) {
    SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), c.expectPos) << c.min << ".." << c.max;
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &out));
    EXPECT_EQ(out.nPos, c.expectPos);
    EXPECT_EQ(out.nPage, c.expectPage);
  }
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 3, TRUE), 99);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 3);
  EXPECT_FALSE(GetScrollInfo(w, SB_CTL, nullptr));
  DestroyWindow(w);
  SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(w, SB_VERT, &out));
}

TEST_F(RenderTest, ScrollBarThumbFollowsThePosition) {
  HWND dlg = Dialog(L"Scroll", WS_POPUP | WS_VISIBLE);
  HWND list = Child(dlg, RECT{10, 10, 110, 210}, Filler(RGB(255, 255, 255)),
                    WS_VISIBLE | WS_VSCROLL);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const int x = 110 - bar / 2;  // the middle of the bar
  auto thumbTop = [&](const win::Picture& p) {
    // The track is a checker of face and highlight; the thumb is solid
    // face (its top edge included): the first row below the top arrow
    // whose neighbouring pixels are both the face colour.
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 10 + bar; y < 210 - bar; ++y)
      if (p.At(x, y) == face && p.At(x + 1, y) == face) return y;
    return -1;
  };
  // Nothing to scroll: no thumb.
  SCROLLINFO none{sizeof none, SIF_ALL, 0, 0, 0, 0, 0};
  SetScrollInfo(list, SB_VERT, &none, TRUE);
  EXPECT_EQ(thumbTop(win::RenderWindow(dlg)), -1);
  SCROLLINFO top{sizeof top, SIF_ALL, 0, 99, 25, 0, 0};
  SetScrollInfo(list, SB_VERT, &top, TRUE);
  int atTop = thumbTop(win::RenderWindow(dlg));
  EXPECT_EQ(atTop, 10 + bar);
  SetScrollPos(list, SB_VERT, 75, TRUE);
  win::Picture bottom = win::RenderWindow(dlg);
  int atBottom = thumbTop(bottom);
  int track = 200 - 2 * bar;
  EXPECT_EQ(atBottom, 10 + bar + track - track / 4);
  // The client area is not covered by the bar.
  EXPECT_EQ(bottom.At(110 - bar - 1, 100), RGB(255, 255, 255));
}

}  // namespace
