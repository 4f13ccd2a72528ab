// The ticker's mark-up: segments with their fonts and colours, links, and
// the colour names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawplugin/tickermarkup.h"

namespace {

// Red goes in the low byte and blue in the third, so these constants compare directly with what
// the parser and ColourFromName return.
constexpr TickerColour Rgb(int r, int g, int b) {
  return static_cast<TickerColour>(r | (g << 8) | (b << 16));
}
constexpr TickerColour kOrange = Rgb(0xFF, 0xA5, 0x00);
constexpr TickerColour kAliceBlue = Rgb(0xF0, 0xF8, 0xFF);
constexpr TickerColour kRed = Rgb(0xFF, 0, 0);

// Copies only the four compared fields of a segment, so whole vectors compare with == and print
// readably on failure.
struct Seg {
  std::wstring text;
  std::wstring face;
  int height;
  TickerColour colour;
  bool operator==(const Seg&) const = default;
};

std::vector<Seg> Segments(const TickerMarkup& m) {
  std::vector<Seg> out;
  for (const TickerSegment& s : m.segments) out.push_back({s.text, s.face, s.height, s.colour});
  return out;
}

// gtest finds this PrintTo by argument-dependent lookup in the same namespace; the colour is
// printed in hex so a wrong channel is easy to spot.
void PrintTo(const Seg& s, std::ostream* os) {
  *os << "{" << testing::PrintToString(s.text) << ", " << testing::PrintToString(s.face) << ", "
      << s.height << ", " << std::hex << s.colour << std::dec << "}";
}

// Without a tag, text gets the default face 굴림 at 16 pixels in black (0). A FONT tag is split on
// commas. Three fields give face, height and colour. Two fields give face and colour, and the
// height is carried over from before: 16 by default, or 20 after the Arial,20 tag in the Times
// case. Four fields leave the colour at 0.
TEST(TickerMarkup, SegmentsTakeTheFontOfTheTagBeforeThem) {
  const std::wstring gulim = L"굴림";
  // Tag names match in any case. Unknown tags such as <b> and <> vanish but still split the text.
  // Each non-empty URL tag replaces the link, so the last one wins. Heights are clamped: 100000
  // becomes 256, and -15 or text without a number becomes 6.
  const struct {
    std::wstring markup;
    std::vector<Seg> segments;
    std::wstring link;
  } cases[] = {
      {L"<FONT:Arial,15,ORANGE>word<FONT:Arial,15,ALICEBLUE>and a sentence",
       {{L"word", L"Arial", 15, kOrange}, {L"and a sentence", L"Arial", 15, kAliceBlue}},
       L""},
      {L"plain text", {{L"plain text", gulim, 16, 0}}, L""},
      {L"", {}, L""},
      {L"<font:Arial,20,red>x", {{L"x", L"Arial", 20, kRed}}, L""},
      // No comma: the whole tag text is the colour name, so black.
      {L"<FONT:RED>x", {{L"x", gulim, 16, 0}}, L""},
      {L"<FONT:Arial,ORANGE>x", {{L"x", L"Arial", 16, kOrange}}, L""},
      {L"<FONT:Arial,12,RED,X>x", {{L"x", L"Arial", 12, 0}}, L""},
      {L"<FONT:Arial,20,RED>a<FONT:Times,ORANGE>b",
       {{L"a", L"Arial", 20, kRed}, {L"b", L"Times", 20, kOrange}}, L""},
      {L"<URL:http://example.com/a>go", {{L"go", gulim, 16, 0}}, L"http://example.com/a"},
      {L"<url:http://a>x<URL:http://b>y", {{L"x", gulim, 16, 0}, {L"y", gulim, 16, 0}},
       L"http://b"},
      {L"<URL:http://a>x<URL:>y", {{L"x", gulim, 16, 0}, {L"y", gulim, 16, 0}}, L"http://a"},
      {L"<b>bold</b>", {{L"bold", gulim, 16, 0}}, L""},
      {L"a<>b", {{L"a", gulim, 16, 0}, {L"b", gulim, 16, 0}}, L""},
      // A '<' without a '>' after it: the rest is plain text.
      {L"a<FONT:Arial,15,RED", {{L"a<FONT:Arial,15,RED", gulim, 16, 0}}, L""},
      {L"<FONT:Arial,15,RED>a<b", {{L"a<b", L"Arial", 15, kRed}}, L""},
      {L"<", {{L"<", gulim, 16, 0}}, L""},
      // Heights are held to 6..256 pixels.
      {L"<FONT:Arial,100000,RED>x", {{L"x", L"Arial", 256, kRed}}, L""},
      {L"<FONT:Arial,99999999999999,RED>x", {{L"x", L"Arial", 256, kRed}}, L""},
      {L"<FONT:Arial,-15,RED>x", {{L"x", L"Arial", 6, kRed}}, L""},
      {L"<FONT:Arial,abc,RED>x", {{L"x", L"Arial", 6, kRed}}, L""},
      {L"<FONT:Arial, 18px,RED>x", {{L"x", L"Arial", 18, kRed}}, L""},
      {L"<FONT:굴림,16,WHITE>안녕하세요 <FONT:Arial,16,YELLOW>QixWyn",
       {{L"안녕하세요 ", gulim, 16, Rgb(255, 255, 255)},
        {L"QixWyn", L"Arial", 16, Rgb(255, 255, 0)}},
       L""},
  };
  // The markup is printed with each failure because the cases carry no names.
  for (const auto& c : cases) {
    const TickerMarkup m = ParseTickerMarkup(c.markup);
    EXPECT_EQ(Segments(m), c.segments) << testing::PrintToString(c.markup);
    EXPECT_EQ(m.link, c.link) << testing::PrintToString(c.markup);
  }
}

// Only segment text is kept. Tags, including URL tags, disappear, a '<' with no closing '>' stays
// literal, and markup made only of tags gives an empty string.
TEST(TickerMarkup, StripTagsJoinsThePlainSegments) {
  EXPECT_EQ(StripTags(L"<FONT:Arial,15,ORANGE>word<FONT:Arial,15,ALICEBLUE> and more<URL:http://x>"),
            L"word and more");
  EXPECT_EQ(StripTags(L"no tags"), L"no tags");
  EXPECT_EQ(StripTags(L"x<open"), L"x<open");
  EXPECT_EQ(StripTags(L"<a><b>"), L"");
}

// Names match whole and in any case. The table matches the spellings CORNFLOWER and FUCHIA, so
// CORNFLOWERBLUE and FUCHSIA are unknown. Unknown names, including ones with a leading space or an
// extra letter, return 0, the same value as BLACK.
TEST(TickerMarkup, ColourNames) {
  const struct {
    std::wstring name;
    TickerColour colour;
  } cases[] = {
      {L"ORANGE", kOrange},
      {L"orange", kOrange},
      {L"AliceBlue", kAliceBlue},
      {L"WHITE", Rgb(255, 255, 255)},
      {L"BLACK", 0},
      {L"CORNFLOWER", Rgb(0x64, 0x95, 0xED)},
      {L"CORNFLOWERBLUE", 0},
      {L"FUCHIA", Rgb(0xFF, 0x00, 0xFF)},
      {L"FUCHSIA", 0},
      {L"DARKSEAGREEN", Rgb(0x8F, 0xBC, 0x8B)},
      {L"LIGHTGREY", Rgb(0xD3, 0xD3, 0xD3)},
      {L"YELLOWGREEN", Rgb(0x9A, 0xCD, 0x32)},
      {L"", 0},
      {L" RED", 0},
      {L"REDD", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourFromName(c.name), c.colour) << testing::PrintToString(c.name);
  }
}

}  // namespace
