// Slides and slide libraries: colours, the fit into a rectangle, every kind
// of record, fills, and the library directory, on files built byte by byte
// and recorded through a canvas of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "drawplugin/slide.h"
#include "drawplugin/slideformat.h"
#include "test_slide_support.h"

namespace {

using slidetest::Rec;
using slidetest::RecordingCanvas;

// A slide byte by byte.
struct SlideBytes {
  // The slide's bytes so far; every word is appended low byte first.
  std::string b;
  // Lays down the header: the identification, type and level bytes, the slide's extent highX by
  // highY, three zero words and the byte-order word. With goodId false the first identification
  // byte becomes 'X', and the slide then draws only its background.
  explicit SlideBytes(int highX = 100, int highY = 100, bool goodId = true) {
    b.assign(slidefmt::kSlideId, slidefmt::kSlideIdSize);
    if (!goodId) b[0] = 'X';
    U8(slidefmt::kSlideType).U8(slidefmt::kSlideLevel).U16(highX).U16(highY);
    U16(0).U16(0).U16(0).U16(slidefmt::kByteOrderTest);
  }
  // Keeps only the low eight bits, so a negative offset such as -5 is written as 251, its
  // two's-complement byte.
  SlideBytes& U8(int v) {
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // Little-endian: 0x1234 is written as 0x34 then 0x12.
  SlideBytes& U16(int v) { return U8(v).U8(v >> 8); }
  SlideBytes& Vector(int x0, int y0, int x1, int y1) { return U16(x0).U16(y0).U16(x1).U16(y1); }
  // Like every short record here, the kind sits in the second byte, the high byte of the first
  // word; the other four bytes carry dx0, dy0, dx1 and dy1, read back as signed offsets.
  SlideBytes& Offset(int dx0, int dy0, int dx1, int dy1) {
    return U8(dx0).U8(slidefmt::kOffsetVector).U8(dy0).U8(dx1).U8(dy1);
  }
  // Continues from the last point by (dx, dy), as the RecordKinds trace shows.
  SlideBytes& Common(int dx, int dy) { return U8(dx).U8(slidefmt::kCommonEndpoint).U8(dy); }
  SlideBytes& Colour(int c) { return U8(c).U8(slidefmt::kNewColour); }
  // A fill record is a zero byte, the kind byte, then two words; FillBegin and FillEnd reuse the y
  // word as a marker.
  SlideBytes& Fill(int x, int y) { return U8(0).U8(slidefmt::kSolidFill).U16(x).U16(y); }
  // The vertex count n rides in the x word, and a y word with high byte 0xFF and low byte
  // kFillBegin marks the start of a polygon.
  SlideBytes& FillBegin(int n) { return Fill(n, 0xFF00 | slidefmt::kFillBegin); }
  // A low byte other than kFillEnd gives an end the reader refuses, which the WrongEndDiscards
  // case uses.
  SlideBytes& FillEnd(int low = slidefmt::kFillEnd) { return Fill(0, 0xFF00 | low); }
  SlideBytes& End() { return U8(0).U8(slidefmt::kEndOfSlide); }
};

// Copies the bytes because fmemopen needs a writable buffer, draws them into a w by h rectangle at
// (0, 0) and returns every call the canvas saw; every slide passed here, damaged ones included,
// must make DrawSlide return 1.
std::vector<Rec> Play(const std::string& bytes, int w = 100, int h = 100, int bg = 0, double angle = 0,
                      bool mirror = false) {
  std::string copy = bytes;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  RecordingCanvas canvas;
  EXPECT_EQ(DrawSlide(canvas, f, bg, RECT{0, 0, w, h}, angle, mirror), 1);
  // Closing here ends the stream's use of copy before copy goes out of scope.
  std::fclose(f);
  return canvas.recs;
}

// Colour numbers become COLORREF values; both -1 and 256, outside 0 to 255, come back black.
TEST(Slide, ColourNumbers) {
  const struct {
    int aci, r, g, b;
  } cases[] = {{0, 0, 0, 0},        {1, 255, 0, 0},       {7, 255, 255, 255}, {8, 128, 128, 128},
               {9, 192, 192, 192},  {10, 255, 0, 0},      {11, 255, 127, 127}, {12, 165, 0, 0},
               {18, 38, 0, 0},      {20, 255, 63, 0},     {30, 255, 127, 0},  {50, 255, 255, 0},
               {90, 0, 255, 0},     {130, 0, 255, 255},   {170, 0, 0, 255},   {210, 255, 0, 255},
               {250, 84, 84, 84},   {251, 118, 118, 118}, {254, 220, 220, 220}, {255, 255, 255, 255},
               {-1, 0, 0, 0},       {256, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aci);
    // COLORREF keeps red in the low byte, so colour 1 is expected as 0x0000FF.
    EXPECT_EQ(AciToRgb(c.aci), static_cast<COLORREF>(c.r | c.g << 8 | c.b << 16));
  }
}

TEST(Slide, FitIntoTheRectangle) {
  // 200 x 100 pixels, a slide of 799 x 599: scale 100/599, centred
  // horizontally; y turns downward.
  SlideTransform t(200, 100, 799, 599, 0.0, false);
  // Scale 100/599, about 0.167, shrinks the 799 width to 133 pixels; the 67 left over are split,
  // putting the origin at x 33.
  ASSERT_TRUE(t.Drawable());
  EXPECT_EQ(t.Origin().x, 33);
  EXPECT_EQ(t.Origin().y, 0);
  // Map gives positions relative to Origin: slide (0, 0) lands at the bottom-left, y 100, because
  // y is flipped.
  EXPECT_EQ(t.Map(0, 0).x, 0);
  EXPECT_EQ(t.Map(0, 0).y, 100);
  // 799 × 100/599 is 133.4, which lands on 133.
  EXPECT_EQ(t.Map(799, 599).x, 133);
  EXPECT_EQ(t.Map(799, 599).y, 0);

  // Mirrored: left and right change places around the same centre (the
  // half-pixel rounding now runs toward the right).
  SlideTransform m(200, 100, 799, 599, 0.0, true);
  // Mirrored, slide x 0 lands at 166 and slide x 799 at 34, so Map returns negative x values
  // measured back from the origin.
  EXPECT_EQ(m.Origin().x, 166);
  EXPECT_EQ(m.Origin().x + m.Map(0, 0).x, 166);
  EXPECT_EQ(m.Origin().x + m.Map(799, 0).x, 34);

  // A quarter turn counter-clockwise about the centre of a 100 x 100 slide:
  // the right middle goes to the top middle; mirrored it turns the other way.
  SlideTransform q(100, 100, 100, 100, 3.141592653589793 / 2, false);
  // At scale 1, (100, 50) turns about (50, 50) to slide (50, 100), and the y flip gives screen y
  // 0.
  EXPECT_EQ(q.Map(100, 50).x, 50);
  EXPECT_EQ(q.Map(100, 50).y, 0);
  SlideTransform qm(100, 100, 100, 100, 3.141592653589793 / 2, true);
  // Turning the other way puts the point at slide (50, 0), screen y 100; x comes out 51 through
  // the mirrored rounding.
  EXPECT_EQ(qm.Origin().x + qm.Map(100, 50).x, 51);
  EXPECT_EQ(qm.Map(100, 50).y, 100);

  // No extent on either side: nothing to draw; a non-finite angle is 0.
  EXPECT_FALSE(SlideTransform(200, 100, 0, 599, 0.0, false).Drawable());
  EXPECT_FALSE(SlideTransform(200, 100, 799, 0, 0.0, false).Drawable());
  // A rectangle with no width is refused too.
  EXPECT_FALSE(SlideTransform(0, 100, 799, 599, 0.0, false).Drawable());
  SlideTransform n(100, 100, 100, 100, std::nan(""), false);
  // With angle 0 and scale 1, (100, 50) maps to x 100 and y 100 − 50 = 50.
  EXPECT_EQ(n.Map(100, 50).x, 100);
  EXPECT_EQ(n.Map(100, 50).y, 50);
}

TEST(Slide, RecordKinds) {
  SlideBytes s;
  s.Vector(10, 20, 30, 40)        // last point (10, 20)
      .Offset(5, -5, 1, 1)        // from (15, 15) to (11, 21); last (15, 15)
      .Common(10, 10)             // (15, 15) to (25, 25)
      .U8(0).U8(0x90)             // an ignored kind
      .Colour(1)
      .Common(-5, 0)              // (25, 25) to (20, 25) in red
      .Colour(20)                 // above 16: colour 7
      .Vector(0, 0, 100, 100)
      .End()
      .Vector(1, 1, 2, 2);        // after the end: not read
  // The ignored record is passed over as two bytes, since the colour record after it still takes
  // effect.
  const std::vector<Rec> recs = Play(s.b);
  // The background comes first with the rectangle size and background number, then the origin,
  // then each line in pixels with y turned to 100 − y: (10, 20)–(30, 40) becomes (10, 80)–(30,
  // 60). Colours stay numbers, 7 until a colour record.
  const std::vector<Rec> expected = {
      {"bg", {100, 100}, 0},          {"origin", {0, 0}, 0},        {"line", {10, 80, 30, 60}, 7},
      {"line", {15, 85, 11, 79}, 7},  {"line", {15, 85, 25, 75}, 7}, {"line", {25, 75, 20, 75}, 1},
      {"line", {0, 100, 100, 0}, 7}};
  EXPECT_EQ(recs, expected);
}

TEST(Slide, ColourSevenContrastsWithAWhiteBackground) {
  SlideBytes s;
  s.Colour(7).Vector(0, 0, 1, 1).Colour(3).Vector(0, 0, 1, 1).End();
  const auto lines = [](const std::vector<Rec>& recs) {
    std::vector<int> colours;
    for (const Rec& r : recs)
      if (r.what == "line") colours.push_back(r.colour);
    return colours;
  };
  // On background 7, colour 7 is drawn as 0 and colour 3 is left alone; on background 0 both stay
  // as given.
  EXPECT_EQ(lines(Play(s.b, 100, 100, 7)), (std::vector<int>{0, 3}));
  EXPECT_EQ(lines(Play(s.b, 100, 100, 0)), (std::vector<int>{7, 3}));
}

TEST(Slide, Fills) {
  struct Case {
    const char* name;
    SlideBytes bytes;
    std::vector<Rec> polys;
  };
  // Each recorded polygon repeats its first vertex at the end, so a triangle shows four points;
  // slide y becomes 100 − y as for lines.
  std::vector<Case> cases;
  cases.push_back({"Triangle", SlideBytes().Colour(2).FillBegin(3).Fill(0, 0).Fill(100, 0).Fill(0, 100).FillEnd(),
                   {{"poly", {0, 100, 100, 100, 0, 0, 0, 100}, 2}}});
  cases.push_back({"WrongEndDiscards", SlideBytes().FillBegin(3).Fill(0, 0).Fill(100, 0).Fill(0, 100).FillEnd(0xF0),
                   {}});
  cases.push_back({"TwoVerticesAreNoFill", SlideBytes().FillBegin(2).Fill(0, 0).Fill(100, 0).FillEnd(), {}});
  // The fourth vertex, past the stated count of 3, is left out, and with no colour record the fill
  // takes 7.
  cases.push_back({"VerticesBeyondTheStatedCount",
                   SlideBytes().FillBegin(3).Fill(0, 0).Fill(100, 0).Fill(0, 100).Fill(50, 50).FillEnd(),
                   {{"poly", {0, 100, 100, 100, 0, 0, 0, 100}, 7}}});
  cases.push_back({"VertexWithoutBeginIsDropped", SlideBytes().Fill(0, 0).Fill(100, 0).Fill(0, 100).FillEnd(), {}});
  {
    // A begin that states 40 vertices keeps 14.
    SlideBytes many;
    // The 40 vertices alternate between y 0 and y 100; the fourteen kept come back with y flipped,
    // so odd i lands at 0, followed by the closing copy of (0, 100).
    many.FillBegin(40);
    for (int i = 0; i < 40; ++i) many.Fill(i, i % 2 ? 100 : 0);
    many.FillEnd();
    std::vector<int> v;
    for (int i = 0; i < 14; ++i) {
      v.push_back(i);
      v.push_back(i % 2 ? 0 : 100);
    }
    v.push_back(0);
    v.push_back(100);
    cases.push_back({"AtMostFourteen", many, {{"poly", v, 7}}});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its end record here, so the builders above stop after their fill records.
    c.bytes.End();
    std::vector<Rec> polys;
    for (const Rec& r : Play(c.bytes.b))
      if (r.what == "poly") polys.push_back(r);
    EXPECT_EQ(polys, c.polys);
  }
}

TEST(Slide, DamagedSlidesDrawOnlyTheBackground) {
  // Two full vectors with the last three bytes cut off, so the second vector is incomplete and
  // only the first is drawn.
  std::string truncated = SlideBytes().Vector(0, 0, 10, 10).Vector(0, 0, 10, 10).b;
  truncated.resize(truncated.size() - 3);
  const struct {
    const char* name;
    std::string bytes;
    // The count of line records expected; NoEndRecord draws both its records, so reaching the end
    // of the file stops reading as an end record does.
    std::size_t lines;
  } cases[] = {
      {"WrongIdentification", SlideBytes(100, 100, false).Vector(0, 0, 10, 10).End().b, 0},
      {"ZeroWidth", SlideBytes(0, 100).Vector(0, 0, 10, 10).End().b, 0},
      {"ZeroHeight", SlideBytes(100, 0).Vector(0, 0, 10, 10).End().b, 0},
      {"ShortHeader", SlideBytes().b.substr(0, 25), 0},
      {"TruncatedRecordStops", truncated, 1},
      {"NoEndRecord", SlideBytes().Vector(0, 0, 10, 10).Common(1, 1).b, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Rec> recs = Play(c.bytes);
    // Every damaged slide still fills the background, with the rectangle's size and background 0,
    // before anything else.
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs[0], (Rec{"bg", {100, 100}, 0}));
    std::size_t lines = 0;
    for (const Rec& r : recs) lines += r.what == "line";
    EXPECT_EQ(lines, c.lines);
  }
  RecordingCanvas canvas;
  // With no file DrawSlide returns 0 and records nothing, not even the background, unlike the
  // damaged files above.
  EXPECT_EQ(DrawSlide(canvas, nullptr, 0, RECT{0, 0, 10, 10}, 0, false), 0);
  EXPECT_TRUE(canvas.recs.empty());
}

// A library: header, directory, then the slides.
struct LibraryBytes {
  // Names and slide bytes in directory order; the data follows the directory in the same order.
  std::vector<std::pair<std::string, std::string>> slides;
  // The header is kLibraryId padded with zeros; each entry is the name zero-padded or cut to
  // kNameSize, then a four-byte little-endian offset. terminate appends an all-zero entry, and a
  // forcedOffset of 0 or more is written into every entry in place of the real offset.
  std::string Build(bool terminate = true, long forcedOffset = -1) const {
    std::string dir, data;
    // Where the first slide begins: with three slides and the terminator, the header plus four
    // entries, as Directory's first expects.
    const std::size_t start =
        slidefmt::kLibraryHeaderSize + slidefmt::kDirectoryEntrySize * (slides.size() + (terminate ? 1 : 0));
    for (const auto& [name, bytes] : slides) {
      std::string n = name;
      n.resize(slidefmt::kNameSize, '\0');
      const std::uint32_t off = forcedOffset >= 0 ? static_cast<std::uint32_t>(forcedOffset)
                                                  : static_cast<std::uint32_t>(start + data.size());
      dir += n;
      for (int i = 0; i < 4; ++i) dir.push_back(static_cast<char>((off >> (8 * i)) & 0xFF));
      data += bytes;
    }
    if (terminate) dir += std::string(slidefmt::kDirectoryEntrySize, '\0');
    std::string header(slidefmt::kLibraryId);
    header.resize(slidefmt::kLibraryHeaderSize, '\0');
    return header + dir + data;
  }
};

long Find(const std::string& library, const wchar_t* name) {
  std::string copy = library;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  const long offset = FindLibrarySlide(f, name);
  std::fclose(f);
  return offset;
}

TEST(SlideLibrary, Directory) {
  const std::string a = SlideBytes().Vector(0, 0, 1, 1).End().b;
  LibraryBytes lib;
  lib.slides = {{"QIXWYNH_F", a}, {"QIXWYNH_L", a}, {std::string(32, 'Z'), a}};
  const std::string bytes = lib.Build();
  const long first = slidefmt::kLibraryHeaderSize + slidefmt::kDirectoryEntrySize * 4;
  EXPECT_EQ(Find(bytes, L"QIXWYNH_F"), first);
  EXPECT_EQ(Find(bytes, L"qixwynh_l"), first + static_cast<long>(a.size()));  // without regard to case
  EXPECT_EQ(Find(bytes, std::wstring(32, L'z').c_str()), first + 2 * static_cast<long>(a.size()));
  // A name absent from the directory, an empty name and a bare prefix of two stored names all give
  // -1.
  EXPECT_EQ(Find(bytes, L"QIXWYNH_R"), -1);
  EXPECT_EQ(Find(bytes, L""), -1);
  EXPECT_EQ(Find(bytes, L"QIXWYNH"), -1);

  // Without the terminating entry the directory runs into the slide data;
  // the end of the file ends it too.
  LibraryBytes one;
  one.slides = {{"A", a}};
  // Without the terminator the reader goes on into the slide bytes as if they were entries, and
  // still finds no B.
  EXPECT_EQ(Find(one.Build(false), L"B"), -1);
  std::string cut = one.Build().substr(0, 40);
  EXPECT_EQ(Find(cut, L"A"), -1);
  // An entry with offset 0 ends the directory, even when its name matches.
  EXPECT_EQ(Find(one.Build(true, 0), L"A"), -1);
  // A file shorter than the header.
  EXPECT_EQ(Find("AutoCAD", L"A"), -1);
}

TEST(SlideLibrary, DrawsTheNamedSlideFromAFile) {
  // The process id keeps runs started side by side from sharing a directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qw-slide-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  LibraryBytes lib;
  lib.slides = {{"ONE", SlideBytes().Vector(0, 0, 100, 0).End().b}, {"TWO", SlideBytes().Colour(3).Vector(0, 0, 0, 100).End().b}};
  std::ofstream(dir / "LIB.SLB", std::ios::binary) << lib.Build();
  // The file is written as LIB.SLB but asked for as lib.slb behind a Z: prefix, and the test
  // expects it to be found.
  const std::wstring path = L"Z:" + std::filesystem::path(dir / "lib.slb").wstring();

  RecordingCanvas canvas;
  EXPECT_TRUE(DrawSlideFromLibrary(canvas, path.c_str(), L"two", 0, RECT{0, 0, 100, 100}, 0, false));
  // The name two matches TWO regardless of case; its vector from (0, 0) to (0, 100) is drawn with
  // y flipped, in colour 3.
  EXPECT_EQ(canvas.Of("line"), (std::vector<Rec>{{"line", {0, 100, 0, 0}, 3}}));

  // Background 5 adds the raised frame: 3 light and 3 dark pairs of edges.
  RecordingCanvas framed;
  EXPECT_TRUE(DrawSlideFromLibrary(framed, path.c_str(), L"ONE", 5, RECT{0, 0, 100, 100}, 0, false));
  const std::vector<Rec> lines = framed.Of("line");
  // One line from the slide and twelve frame edges.
  ASSERT_EQ(lines.size(), 13u);
  // The slide's line comes first; the light edges in colour 7 follow from the top-left corner,
  // then the dark ones in 8 along the bottom and right, each ring further in.
  EXPECT_EQ(lines[1], (Rec{"line", {0, 0, 0, 99}, 7}));
  EXPECT_EQ(lines[2], (Rec{"line", {0, 0, 99, 0}, 7}));
  EXPECT_EQ(lines[7], (Rec{"line", {98, 98, 0, 98}, 8}));
  EXPECT_EQ(lines[12], (Rec{"line", {96, 96, 96, 2}, 8}));
  // Nothing follows the frame's last edge.
  EXPECT_EQ(framed.recs.back().what, "line");

  RecordingCanvas none;
  // An unknown name and a path to no file both give false and draw nothing.
  EXPECT_FALSE(DrawSlideFromLibrary(none, path.c_str(), L"THREE", 0, RECT{0, 0, 100, 100}, 0, false));
  EXPECT_FALSE(DrawSlideFromLibrary(none, (path + L"x").c_str(), L"ONE", 0, RECT{0, 0, 100, 100}, 0, false));
  EXPECT_TRUE(none.recs.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
