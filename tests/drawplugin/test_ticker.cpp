// The ticker control: its strip, the timer that moves it, dragging, pausing,
// links, and what a picture of it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drawplugin/ticker.h"
#include "test_drawplugin_support.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/render.h"
#include "win/resources.h"
#include "win/shell.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/window_host.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 40;

LPARAM At(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
}

// Width and cell height of a text in a font, measured on a DC of its own.
SIZE Extent(const std::wstring& text, const std::wstring& face, int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                           face.c_str());
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size;
}

bool Lit(COLORREF c) { return std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) > 60; }
bool Orangeish(COLORREF c) { return Lit(c) && GetRValue(c) > GetBValue(c) + 40; }
bool Bluish(COLORREF c) { return Lit(c) && GetBValue(c) >= GetRValue(c); }

// Counts the strip's pixels in columns [from, to) that pass a test.
template <typename Test>
int CountStrip(const CTicker& t, int from, int to, Test test) {
  int n = 0;
  for (int x = from; x < to; ++x) {
    for (int y = 0; y < t.textHeight; ++y) n += test(GetPixel(t.textDC, x, y)) ? 1 : 0;
  }
  return n;
}

class TickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::KillAllTimers();
    win::CommandLineClear();
    win::ShellOpensClear();
    win::WindowSpec spec;
    spec.className = L"#32770";
    spec.text = L"Ticker";
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.rect = {0, 0, kWidth + 20, kHeight + 20};
    dialog_ = win::CreateWindowObject(spec);
    ASSERT_NE(dialog_, nullptr);
    control_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight,
                               dialog_, reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    ASSERT_TRUE(ticker_.SubclassWindow(control_));
  }
  void TearDown() override {
    win::DestroyAllWindows();
    win::KillAllTimers();
  }

  void Send(UINT msg, int x, int y) {
    SendMessageW(control_, msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, At(x, y));
  }
  int Middle() const { return kHeight / 2; }

  HWND dialog_ = nullptr;
  HWND control_ = nullptr;
  CTicker ticker_;
};

TEST_F(TickerTest, EachSegmentIsDrawnInItsFontAndColourWhereTheOneBeforeEnds) {
  ticker_.SetTickerText(L"<FONT:Arial,15,ORANGE>word<FONT:Arial,15,ALICEBLUE>and a sentence");
  const SIZE word = Extent(L"word", L"Arial", 15);
  const SIZE sentence = Extent(L"and a sentence", L"Arial", 15);
  ASSERT_NE(ticker_.textDC, nullptr);
  EXPECT_EQ(ticker_.textWidth, word.cx + sentence.cx);
  EXPECT_EQ(ticker_.textHeight, word.cy);
  EXPECT_GT(CountStrip(ticker_, 0, word.cx, Orangeish), 0);
  EXPECT_EQ(CountStrip(ticker_, 0, word.cx, Bluish), 0);
  EXPECT_GT(CountStrip(ticker_, word.cx, ticker_.textWidth, Bluish), 0);
  EXPECT_EQ(CountStrip(ticker_, word.cx, ticker_.textWidth, Orangeish), 0);
}

TEST_F(TickerTest, TheStripHoldsEverySegmentMeasuredInItsOwnFont) {
  ticker_.SetTickerText(L"<FONT:Arial,40,WHITE>BIG<FONT:Arial,10,WHITE>tail end");
  const SIZE big = Extent(L"BIG", L"Arial", 40);
  const SIZE tail = Extent(L"tail end", L"Arial", 10);
  EXPECT_EQ(ticker_.textWidth, big.cx + tail.cx);
  EXPECT_EQ(ticker_.textHeight, big.cy);
  // The small text at the end is drawn, not cut off.
  EXPECT_GT(CountStrip(ticker_, big.cx + tail.cx / 2, ticker_.textWidth, Lit), 0);

  // Heights are held within reason.
  ticker_.SetTickerText(L"<FONT:Arial,100000,WHITE>x");
  EXPECT_EQ(ticker_.textHeight, Extent(L"x", L"Arial", 256).cy);
}

TEST_F(TickerTest, TextWithoutTagsIsBlackOnBlackAndAnEmptyTextDrawsNothing) {
  ticker_.SetTickerText(L"뉴스 news");
  const SIZE plain = Extent(L"뉴스 news", L"굴림", 16);
  EXPECT_EQ(ticker_.textWidth, plain.cx);
  EXPECT_EQ(CountStrip(ticker_, 0, ticker_.textWidth, [](COLORREF c) { return c != 0; }), 0);

  ticker_.SetTickerText(L"");
  EXPECT_EQ(ticker_.textDC, nullptr);
  EXPECT_EQ(ticker_.textWidth, 0);
  ticker_.SetTickerText(L"<URL:http://example.com><FONT:Arial,15,RED>");
  EXPECT_EQ(ticker_.textDC, nullptr);
  EXPECT_EQ(ticker_.link, L"http://example.com");
  ticker_.linkOnDoubleClick = true;
  ticker_.Start();
  win::AdvanceClock(1000);
  const win::Picture picture = win::RenderWindow(control_);
  ASSERT_FALSE(picture.empty());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) ASSERT_EQ(picture.At(x, y), 0u) << x << "," << y;
  }
}

TEST_F(TickerTest, TheTimerMovesTheTextAndWrapsItRound) {
  ticker_.SetTickerText(L"<FONT:Arial,15,WHITE>news");
  const int tw = ticker_.textWidth;
  ticker_.Start();
  EXPECT_EQ(ticker_.pos, kWidth);  // enters from the right edge
  EXPECT_TRUE(ticker_.timerOn);
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, kWidth - 2);
  win::AdvanceClock(1000);
  EXPECT_EQ(ticker_.pos, kWidth - 22);

  ticker_.pos = -tw + 2;
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, -tw);
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, kWidth);

  ticker_.leftwards = 0;
  ticker_.pos = kWidth - 2;
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, kWidth);
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, -tw);

  // Stopped, it stays; started again, it goes on from where it is.
  ticker_.Stop();
  EXPECT_EQ(win::TimerCount(control_), 0u);
  win::AdvanceClock(500);
  EXPECT_EQ(ticker_.pos, -tw);
  ticker_.Start();
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, -tw + 2);

  // A new text keeps the position.
  ticker_.SetTickerText(L"<FONT:Arial,15,WHITE>other news");
  EXPECT_EQ(ticker_.pos, -tw + 2);
}

TEST_F(TickerTest, DraggingMovesTheTextAndSetsItsDirection) {
  ticker_.SetTickerText(L"<FONT:Arial,15,WHITE>breaking news");
  ticker_.linkOnDoubleClick = true;
  ticker_.Start();
  ticker_.pos = 20;

  // Outside the text: no drag, the timer runs on.
  Send(WM_LBUTTONDOWN, 20 + ticker_.textWidth + 5, Middle());
  EXPECT_FALSE(ticker_.dragging);
  EXPECT_TRUE(ticker_.timerOn);

  Send(WM_LBUTTONDOWN, 25, Middle());
  EXPECT_TRUE(ticker_.dragging);
  EXPECT_FALSE(ticker_.timerOn);
  EXPECT_EQ(win::TimerCount(control_), 0u);
  EXPECT_EQ(ticker_.downX, 25);
  EXPECT_EQ(ticker_.grabOffset, 5);
  EXPECT_EQ(win::CursorName(GetCursor()).find(L"IDC_DRAG") != std::wstring::npos, true)
      << win::CursorName(GetCursor());
  win::AdvanceClock(500);
  EXPECT_EQ(ticker_.pos, 20);
  Send(WM_MOUSEMOVE, 60, Middle());
  EXPECT_EQ(ticker_.pos, 55);
  Send(WM_LBUTTONUP, 60, Middle());
  EXPECT_FALSE(ticker_.dragging);
  EXPECT_TRUE(ticker_.timerOn);
  EXPECT_EQ(ticker_.leftwards, 0);  // released right of where it started
  EXPECT_EQ(win::CursorName(GetCursor()), L"#32512");
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, 57);

  // Dragged to the left, and released past the right edge.
  Send(WM_LBUTTONDOWN, 60, Middle());
  Send(WM_LBUTTONUP, 40, Middle());
  EXPECT_EQ(ticker_.leftwards, 1);
  Send(WM_LBUTTONDOWN, ticker_.pos + 1, Middle());
  Send(WM_MOUSEMOVE, 5000, Middle());
  Send(WM_LBUTTONUP, 5000, Middle());
  EXPECT_EQ(ticker_.pos, kWidth);
}

TEST_F(TickerTest, TheRightButtonPausesAndResumes) {
  ticker_.SetTickerText(L"<FONT:Arial,15,WHITE>news");
  ticker_.Start();
  const int start = ticker_.pos;
  SendMessageW(control_, WM_RBUTTONDOWN, MK_RBUTTON, At(5, 5));
  EXPECT_FALSE(ticker_.timerOn);
  win::AdvanceClock(1000);
  EXPECT_EQ(ticker_.pos, start);
  SendMessageW(control_, WM_RBUTTONDOWN, MK_RBUTTON, At(5, 5));
  EXPECT_TRUE(ticker_.timerOn);
  win::AdvanceClock(100);
  EXPECT_EQ(ticker_.pos, start - 2);
}

TEST_F(TickerTest, LinksOpenOnlyAsWebAddressesAndOnlyTheWayTheModeSays) {
  ticker_.SetTickerText(L"<URL:https://example.com/couplings><FONT:Arial,15,WHITE>supplier");
  ticker_.pos = 0;
  // Mode 0: a double click does nothing; there is no picture to click.
  SendMessageW(control_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
  Send(WM_LBUTTONDOWN, kWidth / 2, kHeight * 3 / 4);
  Send(WM_LBUTTONUP, kWidth / 2, kHeight * 3 / 4);
  EXPECT_TRUE(win::ShellOpens().empty());
  // With a picture, a click on it opens the link.
  ticker_.pictureWidth = 40;
  ticker_.pictureHeight = 10;
  Send(WM_LBUTTONDOWN, kWidth / 2, kHeight * 3 / 4);
  Send(WM_LBUTTONUP, kWidth / 2, kHeight * 3 / 4);
  ASSERT_EQ(win::ShellOpens().size(), 1u);
  EXPECT_EQ(win::ShellOpens()[0].file, L"https://example.com/couplings");
  EXPECT_EQ(win::ShellOpens()[0].verb, L"open");

  // Mode 1: a click only drags, a double click opens.
  win::ShellOpensClear();
  ticker_.linkOnDoubleClick = true;
  Send(WM_LBUTTONDOWN, 3, Middle());
  Send(WM_LBUTTONUP, 3, Middle());
  EXPECT_TRUE(win::ShellOpens().empty());
  SendMessageW(control_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, Middle()));
  EXPECT_EQ(win::ShellOpens().size(), 1u);

  // Anything but an absolute web address is reported, not opened.
  for (const wchar_t* bad : {L"file:///etc/passwd", L"calc.exe", L"http://x/\x01y"}) {
    win::ShellOpensClear();
    win::CommandLineClear();
    ticker_.SetTickerText(std::wstring(L"<URL:") + bad + L">x");
    SendMessageW(control_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, Middle()));
    EXPECT_TRUE(win::ShellOpens().empty()) << bad;
    EXPECT_NE(win::CommandLineText().find(L"http"), std::wstring::npos) << bad;
  }
}

// Pictures of a ticker in a dialog as the clock runs: the text scrolls left
// by 2 pixels a tick on the black band. The pictures are kept in the build
// folder to look at.
TEST_F(TickerTest, PicturesShowTheTextScrolling) {
  ticker_.SetTickerText(
      L"<FONT:Arial,18,GOLD>QixWyn <FONT:굴림,16,WHITE>커플링 공급사 "
      L"<FONT:Arial,16,DEEPSKYBLUE>couplings from stock<URL:https://example.com>");
  ticker_.linkOnDoubleClick = true;
  ticker_.Start();
  const std::filesystem::path out = std::filesystem::path(QW_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(out);

  // The leftmost lit column of the band in a picture of the dialog.
  const auto leftmostLit = [&](const win::Picture& p) {
    for (int x = 10; x < 10 + kWidth; ++x) {
      for (int y = 10; y < 10 + kHeight; ++y) {
        if (Lit(p.At(x, y))) return x - 10;
      }
    }
    return -1;
  };
  int previous = -1;
  for (int step = 0; step < 3; ++step) {
    win::AdvanceClock(step == 0 ? 10000 : 500);
    const win::Picture picture = win::RenderWindow(dialog_);
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(win::WritePng(picture, (out / ("ticker-" + std::to_string(step) + ".png")).string()));
    // The band is black outside the text.
    EXPECT_EQ(picture.At(12, 11), 0u);
    const int lit = leftmostLit(picture);
    EXPECT_GE(lit, 0) << "step " << step;
    if (previous >= 0) {
      EXPECT_EQ(lit, previous - 10) << "step " << step;
    }
    previous = lit;
  }
}

}  // namespace
