// The ticker's mark-up: segments, tags, colour names and links.
#include "drawplugin/tickermarkup.h"

#include <algorithm>
#include <climits>
#include <string>
#include "win/textcase.h"

namespace {

// The rgb value is written red-high and converted when it is looked up.
struct NamedColour {
  const wchar_t* name;
  DWORD rgb;  // 0xRRGGBB
};

// In the order in which names are tested.
constexpr NamedColour kColours[] = {
    {L"ALICEBLUE", 0xF0F8FF}, {L"ANTIQUEWHITE", 0xFAEBD7}, {L"AQUA", 0x00FFFF},
    {L"AQUAMARINE", 0x7FFFD4}, {L"AZURE", 0xF0FFFF}, {L"BEIGE", 0xF5F5DC}, {L"BISQUE", 0xFFE4C4},
    {L"BLACK", 0x000000}, {L"BLANCHEDALMOND", 0xFFEBCD}, {L"BLUE", 0x0000FF},
    {L"BLUEVIOLET", 0x8A2BE2}, {L"BROWN", 0xA52A2A}, {L"BURLYWOOD", 0xDEB887},
    {L"CADETBLUE", 0x5F9EA0}, {L"CHARTREUSE", 0x7FFF00}, {L"CHOCOLATE", 0xD2691E},
    {L"CORAL", 0xFF7F50}, {L"CORNFLOWER", 0x6495ED}, {L"CORNSILK", 0xFFF8DC},
    {L"CRIMSON", 0xDC143C}, {L"CYAN", 0x00FFFF}, {L"DARKBLUE", 0x00008B}, {L"DARKCYAN", 0x008B8B},
    {L"DARKGOLDENROD", 0xB8860B}, {L"DARKGRAY", 0xA9A9A9}, {L"DARKGREEN", 0x006400},
    {L"DARKKHAKI", 0xBDB76B}, {L"DARKMAGENTA", 0x8B008B}, {L"DARKOLIVEGREEN", 0x556B2F},
    {L"DARKORANGE", 0xFF8C00}, {L"DARKORCHID", 0x9932CC}, {L"DARKRED", 0x8B0000},
    {L"DARKSALMON", 0xE9967A}, {L"DARKSEAGREEN", 0x8FBC8B}, {L"DARKSLATEBLUE", 0x483D8B},
    {L"DARKSLATEGRAY", 0x2F4F4F}, {L"DARKTURQUOISE", 0x00CED1}, {L"DARKVIOLET", 0x9400D3},
    {L"DEEPPINK", 0xFF1493}, {L"DEEPSKYBLUE", 0x00BFFF}, {L"DIMGRAY", 0x696969},
    {L"DODGERBLUE", 0x1E90FF}, {L"FIREBRICK", 0xB22222}, {L"FLORALWHITE", 0xFFFAF0},
    {L"FORESTGREEN", 0x228B22}, {L"FUCHIA", 0xFF00FF}, {L"GAINSBORO", 0xDCDCDC},
    {L"GHOSTWHITE", 0xF8F8FF}, {L"GOLD", 0xFFD700}, {L"GOLDENROD", 0xDAA520}, {L"GRAY", 0x808080},
    {L"GREEN", 0x008000}, {L"GREENYELLOW", 0xADFF2F}, {L"HONEYDEW", 0xF0FFF0},
    {L"HOTPINK", 0xFF69B4}, {L"INDIANRED", 0xCD5C5C}, {L"INDIGO", 0x4B0082}, {L"IVORY", 0xFFFFF0},
    {L"KHAKI", 0xF0E68C}, {L"LAVENDER", 0xE6E6FA}, {L"LAVENDERBLUSH", 0xFFF0F5},
    {L"LAWNGREEN", 0x7CFC00}, {L"LEMONCHIFFON", 0xFFFACD}, {L"LIGHTBLUE", 0xADD8E6},
    {L"LIGHTCORAL", 0xF08080}, {L"LIGHTCYAN", 0xE0FFFF}, {L"LIGHTGOLDENRODYELLOW", 0xFAFAD2},
    {L"LIGHTGREEN", 0x90EE90}, {L"LIGHTGREY", 0xD3D3D3}, {L"LIGHTPINK", 0xFFB6C1},
    {L"LIGHTSALMON", 0xFFA07A}, {L"LIGHTSEAGREEN", 0x20B2AA}, {L"LIGHTSKYBLUE", 0x87CEFA},
    {L"LIGHTSLATEGRAY", 0x778899}, {L"LIGHTSTEELBLUE", 0xB0C4DE}, {L"LIGHTYELLOW", 0xFFFFE0},
    {L"LIME", 0x00FF00}, {L"LIMEGREEN", 0x32CD32}, {L"LINEN", 0xFAF0E6}, {L"MAGENTA", 0xFF00FF},
    {L"MAROON", 0x800000}, {L"MEDIUMAQUAMARINE", 0x66CDAA}, {L"MEDIUMBLUE", 0x0000CD},
    {L"MEDIUMORCHID", 0xBA55D3}, {L"MEDIUMPURPLE", 0x9370DB}, {L"MEDIUMSEAGREEN", 0x3CB371},
    {L"MEDIUMSLATEBLUE", 0x7B68EE}, {L"MEDIUMSPRINGGREEN", 0x00FA9A},
    {L"MEDIUMTURQUOISE", 0x48D1CC}, {L"MEDIUMVIOLETRED", 0xC71585}, {L"MIDNIGHTBLUE", 0x191970},
    {L"MINTCREAM", 0xF5FFFA}, {L"MISTYROSE", 0xFFE4E1}, {L"MOCCASIN", 0xFFE4B5},
    {L"NAVAJOWHITE", 0xFFDEAD}, {L"NAVY", 0x000080}, {L"OLDLACE", 0xFDF5E6}, {L"OLIVE", 0x808000},
    {L"OLIVEDRAB", 0x6B8E23}, {L"ORANGE", 0xFFA500}, {L"ORANGERED", 0xFF4500},
    {L"ORCHID", 0xDA70D6}, {L"PALEGOLDENROD", 0xEEE8AA}, {L"PALEGREEN", 0x98FB98},
    {L"PALETURQUOISE", 0xAFEEEE}, {L"PALEVIOLETRED", 0xDB7093}, {L"PAPAYAWHIP", 0xFFEFD5},
    {L"PEACHPUFF", 0xFFDAB9}, {L"PERU", 0xCD853F}, {L"PINK", 0xFFC0CB}, {L"PLUM", 0xDDA0DD},
    {L"POWDERBLUE", 0xB0E0E6}, {L"PURPLE", 0x800080}, {L"RED", 0xFF0000}, {L"ROSYBROWN", 0xBC8F8F},
    {L"ROYALBLUE", 0x4169E1}, {L"SADDLEBROWN", 0x8B4513}, {L"SALMON", 0xFA8072},
    {L"SANDYBROWN", 0xF4A460}, {L"SEAGREEN", 0x2E8B57}, {L"SEASHELL", 0xFFF5EE},
    {L"SIENNA", 0xA0522D}, {L"SILVER", 0xC0C0C0}, {L"SKYBLUE", 0x87CEEB}, {L"SLATEBLUE", 0x6A5ACD},
    {L"SLATEGRAY", 0x708090}, {L"SNOW", 0xFFFAFA}, {L"SPRINGGREEN", 0x00FF7F},
    {L"STEELBLUE", 0x4682B4}, {L"TAN", 0xD2B48C}, {L"TEAL", 0x008080}, {L"THISTLE", 0xD8BFD8},
    {L"TOMATO", 0xFF6347}, {L"TURQUOISE", 0x40E0D0}, {L"VIOLET", 0xEE82EE}, {L"WHEAT", 0xF5DEB3},
    {L"WHITE", 0xFFFFFF}, {L"WHITESMOKE", 0xF5F5F5}, {L"YELLOW", 0xFFFF00},
    {L"YELLOWGREEN", 0x9ACD32},
};

// Leading white space, an optional sign, the digits up to the first other
// character; 0 without digits; saturates.
int WideToInt(std::wstring_view text) {
  // The value stops growing at INT_MAX + 1 so that "-2147483648" can reach INT_MIN, and clamping
  // then saturates. "99999999999" gives INT_MAX and " 12ab" gives 12.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = std::min<long long>(value * 10 + (text[i] - L'0'), static_cast<long long>(INT_MAX) + 1);
  }
  return static_cast<int>(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
}

// The font state while the mark-up is scanned.
struct FontState {
  // Text before any FONT tag uses these defaults.
  std::wstring face = L"굴림";
  int height = 16;
  TickerColour colour = 0;
};

// Applies one tag (the text between '<' and '>').
void ApplyTag(std::wstring_view tag, FontState& font, std::wstring& link) {
  // "FONT:face,height,colour" sets all three, with the height clamped to [kTickerMinFontHeight,
  // kTickerMaxFontHeight]. "FONT:face,colour" keeps the current height. An empty URL keeps the
  // earlier link, and unknown tags change nothing.
  if (win::StartsWithNoCase(tag, L"FONT:")) {
    const std::wstring_view body = tag.substr(5);
    const std::size_t first = body.find(L',');
    if (first == std::wstring_view::npos) {
      font.colour = ColourFromName(std::wstring(tag));
      return;
    }
    font.face = body.substr(0, first);
    const std::size_t second = body.find(L',', first + 1);
    if (second == std::wstring_view::npos) {
      font.colour = ColourFromName(std::wstring(body.substr(first + 1)));
      return;
    }
    font.height = std::clamp(WideToInt(body.substr(first + 1, second - first - 1)),
                             kTickerMinFontHeight, kTickerMaxFontHeight);
    font.colour = ColourFromName(std::wstring(body.substr(second + 1)));
  } else if (win::StartsWithNoCase(tag, L"URL:")) {
    if (tag.size() > 4) link = tag.substr(4);
  }
}

}  // namespace

// Names match case-insensitively and the first equal entry wins. An unknown name gives 0, the same
// as BLACK.
TickerColour ColourFromName(const std::wstring& name) {
  for (const NamedColour& c : kColours) {
    if (win::EqualNoCase(name, c.name)) {
      // 0xRRGGBB to a Windows colour (red in the low byte).
      return ((c.rgb >> 16) & 0xFF) | (c.rgb & 0xFF00) | ((c.rgb & 0xFF) << 16);
    }
  }
  return 0;
}

// Text between tags becomes segments carrying the font state of the moment, and empty runs are
// skipped. For example, "a<URL:x>b" gives segments "a" and "b" with link "x". With several URL
// tags, the last one wins.
TickerMarkup ParseTickerMarkup(const std::wstring& markup) {
  TickerMarkup out;
  FontState font;
  std::size_t runStart = 0;
  const auto flush = [&](std::size_t end) {
    if (end > runStart) {
      out.segments.push_back({markup.substr(runStart, end - runStart), font.face, font.height,
                              font.colour});
    }
  };
  std::size_t at = markup.find(L'<');
  while (at != std::wstring::npos) {
    const std::size_t close = markup.find(L'>', at + 1);
    // A '<' with no later '>' and everything after it stay in the final segment as text.
    if (close == std::wstring::npos) break;  // the rest is plain text
    flush(at);
    ApplyTag(std::wstring_view(markup).substr(at + 1, close - at - 1), font, out.link);
    runStart = close + 1;
    at = markup.find(L'<', runStart);
  }
  flush(markup.size());
  return out;
}

// Returns only the visible text, with the tags and the font state dropped.
std::wstring StripTags(const std::wstring& markup) {
  std::wstring plain;
  for (const TickerSegment& segment : ParseTickerMarkup(markup).segments) plain += segment.text;
  return plain;
}
