// The ticker's mark-up: one line of text with tags that switch font and
// colour and carry a link.
//
//   <FONT:face,height,colour>  following text in that face, cell height
//                              (pixels) and colour name; with one comma only
//                              face and colour, with none the whole tag text
//                              is taken as the colour name (so black); with
//                              more than two commas the colour is everything
//                              after the second
//   <URL:address>              the link (kept when the address is not empty)
//
// Tags are recognised case-insensitively; any other tag is dropped. A '<'
// without a later '>' is plain text, and so is everything after it. Every
// text starts in "굴림", height 16, black. Heights are held to
// kTickerMinFontHeight..kTickerMaxFontHeight.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

using TickerColour = DWORD;  // a Windows colour: red in the low byte

constexpr int kTickerMinFontHeight = 6;
constexpr int kTickerMaxFontHeight = 256;

struct TickerSegment {
  std::wstring text;  // never empty
  std::wstring face;
  int height = 16;
  TickerColour colour = 0;
};

struct TickerMarkup {
  std::vector<TickerSegment> segments;  // the plain runs, in order
  std::wstring link;                    // address of the last URL tag with one
};

TickerMarkup ParseTickerMarkup(const std::wstring& markup);
// The mark-up without its tags: the plain segments joined.
std::wstring StripTags(const std::wstring& markup);
// One of 140 colour names (case-insensitive) as a Windows colour; black for
// an unknown name.
TickerColour ColourFromName(const std::wstring& name);
