// The edit and font controls, and the byte-path file reader the style
// reader uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawplugin/asciiio.h"
#include "drawplugin/fontcontrols.h"
#include "test_drawplugin_support.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/render.h"
#include "win/sinks.h"
#include "win/window_host.h"

namespace {

// The file is written under a wide name with a lower-case extension and read back through its code
// page 949 bytes with an upper-case one, so the byte path has to reach the same file. The content
// holds a zero byte before "tail", and the expected text stops there, so ReadAllA returns the text
// up to the first zero byte. A missing file, a folder and a lone lead byte all come back as an
// empty string.
TEST(AsciiIO, ReadAllATakesACodePage949Path) {
  plugintest::MachineRoot root;
  root.Write("글꼴.json", std::string("{\"a\":1}\0tail", 12));
  // "글꼴" in code page 949.
  const std::string folder = "C:\\Pardovane\\2010\\";
  EXPECT_EQ(CAsciiIO::ReadAllA(folder + "\xB1\xDB\xB2\xC3.JSON"), "{\"a\":1}");
  EXPECT_EQ(CAsciiIO::ReadAllA(folder + "missing.json"), "");
  EXPECT_EQ(CAsciiIO::ReadAllA(folder), "");
  EXPECT_EQ(CAsciiIO::ReadAllA(folder + "\xB1"), "");  // half a character
}

// Controls whose font cannot be made when the face is "Broken".
template <typename Control>
class Fragile : public Control {
 protected:
  // Only the face "Broken" fails; every other face goes on to the control's own font creation, so
  // each test decides exactly when creation fails.
  HFONT CreateFontFrom(const LOGFONTW& font) override {
    return std::wstring(font.lfFaceName) == L"Broken" ? nullptr : Control::CreateFontFrom(font);
  }
};

class FontControlTest : public ::testing::Test {
 protected:
  // Both sinks are cleared first, so the later counts of "Font could not be created!" and the
  // empty message-box list cover this test alone.
  void SetUp() override {
    win::CommandLineClear();
    win::MessageBoxesClear();
    win::WindowSpec spec;
    spec.className = L"#32770";
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.rect = {0, 0, 400, 200};
    dialog_ = win::CreateWindowObject(spec);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { win::DestroyAllWindows(); }

  // Children sit at (10,10) in the dialog with the given size, and the caller destroys them.
  HWND Child(const wchar_t* cls, const std::wstring& text, int width, int height) {
    return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE, 10, 10, width, height,
                           dialog_, nullptr, nullptr, nullptr);
  }

  // The font comes from the window through WM_GETFONT rather than from the control object, so the
  // test checks what the edit actually shows; a null font fails the expectation and leaves lf
  // zeroed.
  static LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW lf{};
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    EXPECT_NE(font, nullptr);
    GetObjectW(font, sizeof lf, &lf);
    return lf;
  }

  // The search starts again one past each hit, so overlapping hits count too: "aaa" holds "aa"
  // twice.
  static int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  HWND dialog_ = nullptr;
};

TEST_F(FontControlTest, EditFontsFollowTheStyleCalls) {
  const struct {
    const char* what;
    int italic, bold, underline, antialias, height;
    std::wstring face;
    LONG weight;
    BYTE quality;
  } cases[] = {
      {"bold is weight 900", 0, 1, 0, 0, 12, L"Arial", 900, DEFAULT_QUALITY},
      {"italic, underlined, antialiased", 1, 0, 1, 1, 20, L"굴림", 400, ANTIALIASED_QUALITY},
      {"plain", 0, 0, 0, 0, -13, L"Times New Roman", 400, DEFAULT_QUALITY},
  };
  // Each case gets a fresh edit. Bold maps to weight 900 and anything else to 400, and quality is
  // antialiased only with the antialias flag. The height passes through unchanged, even when it is
  // negative. Charset, output precision and clip precision are the same in every case.
  for (const auto& c : cases) {
    HWND edit = Child(L"EDIT", L"text", 200, 30);
    CExEdit control;
    ASSERT_TRUE(control.SubclassWindow(edit));
    control.SetStyle(c.italic, c.bold, c.underline, c.antialias);
    control.SetHeight(c.height);
    control.SetFace(c.face, FALSE);
    const LOGFONTW lf = FontOf(edit);
    EXPECT_EQ(lf.lfHeight, c.height) << c.what;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.what;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.what;
    EXPECT_EQ(lf.lfUnderline, c.underline) << c.what;
    EXPECT_EQ(lf.lfStrikeOut, 0) << c.what;
    EXPECT_EQ(lf.lfQuality, c.quality) << c.what;
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET) << c.what;
    EXPECT_EQ(lf.lfOutPrecision, OUT_CHARACTER_PRECIS) << c.what;
    EXPECT_EQ(lf.lfClipPrecision, CLIP_CHARACTER_PRECIS) << c.what;
    EXPECT_EQ(std::wstring(lf.lfFaceName), c.face) << c.what;
    DestroyWindow(edit);
  }
}

TEST_F(FontControlTest, AnEditKeepsItsFontWhenANewOneCannotBeMade) {
  HWND edit = Child(L"EDIT", L"text", 200, 30);
  Fragile<CExEdit> control;
  ASSERT_TRUE(control.SubclassWindow(edit));
  control.SetHeight(14);
  HGDIOBJ first = reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0));
  ASSERT_NE(first, nullptr);
  // A new font replaces the old one, which goes.
  control.SetHeight(16);
  HGDIOBJ second = reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0));
  EXPECT_NE(second, first);
  EXPECT_EQ(GetObjectType(first), 0u);

  control.SetFace(L"Broken", TRUE);
  // A failed creation makes RecreateFont return 0. It leaves the previous font both selected and
  // alive, keeps height 16 and reports once on the command line without a message box.
  EXPECT_EQ(control.RecreateFont(), 0);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)), second);
  EXPECT_EQ(GetObjectType(second), OBJ_FONT);
  EXPECT_EQ(FontOf(edit).lfHeight, 16);
  EXPECT_EQ(Count(win::CommandLineText(), L"Font could not be created!"), 1);
  EXPECT_TRUE(win::MessageBoxes().empty());
}

// In SetStyleFlags, 1, 2, 4, 8 and 16 set bold, italic, underline, strike-out and antialias. These
// bits add up across calls: {1, 2} gives bold and italic. Alignment is set again on every call: 32
// centres even next to 128, 128 alone right-aligns, and a call without either falls back to left,
// which is why {128, 0} and {1+32, 2} end up left.
TEST_F(FontControlTest, StaticStyleFlagsAddUpAndAlignmentIsReplaced) {
  struct Want {
    bool bold, italic, underline, strikeOut, antialias, centre, left, right;
  };
  const struct {
    std::vector<UINT> calls;
    Want want;
  } cases[] = {
      {{1}, {true, false, false, false, false, false, true, false}},
      {{1, 2}, {true, true, false, false, false, false, true, false}},
      {{4, 8, 16}, {false, false, true, true, true, false, true, false}},
      {{32 + 128}, {false, false, false, false, false, true, false, false}},
      {{32 + 64}, {false, false, false, false, false, true, false, false}},
      {{64 + 128}, {false, false, false, false, false, false, false, true}},
      {{128}, {false, false, false, false, false, false, false, true}},
      {{128, 0}, {false, false, false, false, false, false, true, false}},
      {{1 + 32, 2}, {true, true, false, false, false, false, true, false}},
  };
  for (const auto& c : cases) {
    CFontStatic control;
    for (UINT flags : c.calls) control.SetStyleFlags(flags);
    const Want got{control.bold,      control.italic,      control.underline, control.strikeOut,
                   control.antialias, control.alignCenter, control.alignLeft, control.alignRight};
    EXPECT_EQ(std::vector<bool>({got.bold, got.italic, got.underline, got.strikeOut, got.antialias,
                                 got.centre, got.left, got.right}),
              std::vector<bool>({c.want.bold, c.want.italic, c.want.underline, c.want.strikeOut,
                                 c.want.antialias, c.want.centre, c.want.left, c.want.right}))
        << "flags " << testing::PrintToString(c.calls);
  }
  CFontStatic control;
  // The last argument uses the same flag bits, so 1 makes the static bold; 0x0000FF is red in
  // COLORREF's 0x00BBGGRR order.
  control.SetFontStyle(L"Arial", 18, 0x0000FF, 1);
  EXPECT_EQ(control.face, L"Arial");
  EXPECT_EQ(control.height, 18);
  EXPECT_EQ(control.textColour, 0x0000FFu);
  EXPECT_TRUE(control.bold);
}

// What a painted static shows: its background, and the columns and rows
// that hold text of its colour.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1, pixels = 0;
  bool background = true;  // every other pixel is the button face
};

// Pixels in the button-face colour are skipped; every other pixel counts as ink and widens the
// box. top is the first row with ink and bottom the last one.
Ink InkOf(HWND hwnd, COLORREF colour) {
  const win::Picture p = win::RenderWindow(hwnd);
  Ink ink;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const COLORREF c = p.At(x, y);
      if (c == face) continue;
      // Text pixels lie between the face colour and the text colour.
      const bool towardText = std::abs(GetRValue(c) - GetRValue(colour)) <=
                                  std::abs(GetRValue(face) - GetRValue(colour)) &&
                              std::abs(GetBValue(c) - GetBValue(colour)) <=
                                  std::abs(GetBValue(face) - GetBValue(colour));
      // Only the red and blue channels are tested, so one pixel whose red or blue lies outside the
      // face-to-text range marks the background as not plain.
      if (!towardText) ink.background = false;
      ++ink.pixels;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  }
  return ink;
}

TEST_F(FontControlTest, StaticsPaintTheirTextInTheirStyle) {
  const COLORREF red = 0x0000FF;
  // Each paint makes its own static with a 16-pixel font in red, renders it and destroys it, so
  // results from different calls do not affect one another.
  const auto paint = [&](const std::wstring& text, UINT flags, int width = 300, int height = 60,
                         const std::wstring& face = L"Arial") {
    HWND hwnd = Child(L"STATIC", text, width, height);
    CFontStatic control;
    control.SubclassWindow(hwnd);
    control.SetFontStyle(face, 16, red, flags);
    const Ink ink = InkOf(hwnd, red);
    DestroyWindow(hwnd);
    return ink;
  };
  const Ink left = paint(L"Coupling", 0);
  const Ink centre = paint(L"Coupling", 32 + 128);
  const Ink right = paint(L"Coupling", 128);
  ASSERT_GT(left.pixels, 0);
  EXPECT_TRUE(left.background);
  EXPECT_LT(left.left, 3);
  // The control is 300 wide, so centred text has its ink midpoint near 150; left text starts
  // within 3 pixels of the edge, and right text ends past 295.
  EXPECT_NEAR((centre.left + centre.right) / 2, 150, 3);
  EXPECT_GT(right.right, 295);
  EXPECT_GT(paint(L"Coupling", 1).pixels, left.pixels);  // bold

  // A text longer than the control wraps at word boundaries.
  const Ink one = paint(L"Shaft coupling", 0, 300, 80);
  // At width 80 the two words cannot share a line, so the ink must be more than twice as tall as
  // the single-line version. The R&D check needs the ampersand drawn as a character and not taken
  // as a mnemonic prefix.
  const Ink wrapped = paint(L"Shaft coupling", 0, 80, 80);
  EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (one.bottom - one.top));
  // An ampersand is drawn as it is.
  EXPECT_GT(paint(L"R&D", 0).right - paint(L"RD", 0).right, 5);
}

TEST_F(FontControlTest, AStaticWhoseFontCannotBeMadePaintsInTheGuiFont) {
  HWND hwnd = Child(L"STATIC", L"Coupling", 300, 40);
  Fragile<CFontStatic> control;
  control.SubclassWindow(hwnd);
  control.SetFontStyle(L"Broken", 16, 0, 0);
  // Two renders with the same pixel count and a single command-line report show that the fallback
  // font is used on every paint while the failure is reported only once.
  const Ink first = InkOf(hwnd, 0);
  const Ink second = InkOf(hwnd, 0);
  EXPECT_GT(first.pixels, 0);
  EXPECT_EQ(second.pixels, first.pixels);
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(Count(win::CommandLineText(), L"Font could not be created!"), 1);
}

}  // namespace
