// Fonts, text measuring, TextOut and DrawText.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#include "fonts_internal.h"
#include "gdi_internal.h"
#include "win/codepage.h"

namespace win::gdi {
namespace {

// Pango units to pixels rounded to nearest; PxUp rounds up so ascent and descent keep partial
// pixels. With PANGO_SCALE 1024, 1100 units gives Px 1 and PxUp 2.
int Px(int pangoUnits) { return (pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE; }
int PxUp(int pangoUnits) { return (pangoUnits + PANGO_SCALE - 1) / PANGO_SCALE; }

// Only NONANTIALIASED_QUALITY turns smoothing off; it chooses the text context used to load and
// lay out the font.
bool Smooth(const Font& f) { return f.lf.lfQuality != NONANTIALIASED_QUALITY; }

// Builds a Pango description from the LOGFONT at an absolute em size of em pixels; the caller
// frees it.
PangoFontDescription* Describe(const LOGFONTW& lf, int em) {
  PangoFontDescription* d = pango_font_description_new();
  std::wstring face(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  // An empty face name falls back to this dialog face.
  if (face.empty()) face = L"MS Shell Dlg";
  // Pango reads a comma as a list of families; a face name holds none.
  std::replace(face.begin(), face.end(), L',', L' ');
  pango_font_description_set_family(d, WideToUtf8(face).c_str());
  // Non-positive weights mean FW_NORMAL; others are clamped to 100..1000 and passed on as the same
  // number, which Pango's weight scale shares with the FW_ values.
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, static_cast<double>(em) * PANGO_SCALE);
  return d;
}

// Ascent and descent of the loaded font rounded up to pixels; if no font loads, the metrics keep
// FontMetrics' defaults.
FontMetrics Measure(PangoFontDescription* d, bool smooth) {
  FontMetrics m;
  PangoContext* ctx = TextContext(smooth);
  PangoFont* font = pango_context_load_font(ctx, d);
  if (font) {
    PangoFontMetrics* fm = pango_font_get_metrics(font, pango_language_from_string("en"));
    m.ascent = PxUp(pango_font_metrics_get_ascent(fm));
    m.descent = PxUp(pango_font_metrics_get_descent(fm));
    pango_font_metrics_unref(fm);
    g_object_unref(font);
  }
  return m;
}

// The logical extents' width, which follows glyph advances rather than inked pixels.
int LayoutWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return logical.width;
}

}  // namespace

const FontMetrics& MetricsOf(Font& font) { return font.metrics; }

// Falls back to the stock system font when the DC's font handle does not resolve to a font.
Font& SelectedFont(Dc& dc) {
  Font* f = AsFont(dc.st.font);
  if (!f) f = AsFont(GetStockObject(SYSTEM_FONT));
  return *f;
}

// A layout of one line of text in a font; `underline` is the index of a
// character to underline (-1: none).
PangoLayout* MakeLayout(Font& font, std::wstring_view text, int underline,
                        std::pair<int, int>* underlineBytes = nullptr) {
  // The caller owns the returned layout and must unref it.
  PangoLayout* layout = pango_layout_new(TextContext(Smooth(font)));
  pango_layout_set_font_description(layout, font.desc);
  // Single-paragraph mode keeps newline characters in the text on the one line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  std::string utf8;
  int ulStart = -1, ulEnd = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    // NUL characters are dropped, so they take no width and no bytes in the layout.
    if (c == 0) continue;
    // Records the UTF-8 byte range of the underlined character, because Pango positions are byte
    // indexes; for L"가a" with underline 1 the range is bytes 3 to 4.
    if (static_cast<int>(i) == underline) ulStart = static_cast<int>(utf8.size());
    utf8 += WideToUtf8(std::wstring_view(&c, 1));
    if (static_cast<int>(i) == underline) ulEnd = static_cast<int>(utf8.size());
  }
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  // Underlines are drawn by DrawLine, one pixel below the baseline, so that
  // they stay inside the text's cell.
  if (font.lf.lfStrikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    // The layout keeps its own reference to the attribute list, so the local one is released.
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  // ulStart stays -1 when underline is out of range or points at a dropped NUL.
  if (underlineBytes) *underlineBytes = {ulStart, ulEnd};
  return layout;
}

// Empty text gives 0 without building a layout.
int TextWidth(Font& font, std::wstring_view text) {
  if (text.empty()) return 0;
  PangoLayout* l = MakeLayout(font, text, -1);
  int w = LayoutWidth(l);
  g_object_unref(l);
  return w;
}

// Draws one line with its cell's top-left corner at (x, top), logical
// coordinates; clip (logical) limits it when given.
void DrawLine(Dc& dc, int x, int top, std::wstring_view text, int underline, const RECT* clip,
              bool opaque) {
  // The font's ascent and descent set the cell height used for the opaque background and to place
  // the baseline.
  Font& font = SelectedFont(dc);
  const FontMetrics& m = font.metrics;
  std::pair<int, int> ul{-1, -1};
  PangoLayout* layout = MakeLayout(font, text, underline, &ul);
  int width = LayoutWidth(layout);
  Canvas c(dc);
  // A canvas without a surface draws nothing, but the layout is still released below.
  if (c) {
    cairo_t* cr = c.cr();
    // This clip is intersected with the canvas's drawable-region clip.
    if (clip) {
      cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
      cairo_clip(cr);
    }
    // Opaque mode fills the text cell, layout width by ascent plus descent, with the background
    // colour before the glyphs are drawn.
    if (opaque && width > 0) {
      cairo_rectangle(cr, x, top, width, m.ascent + m.descent);
      SetColor(cr, dc.st.bk);
      cairo_fill(cr);
    }
    if (!text.empty()) {
      // The layout was made in a shared text context; updating it from cr and marking it changed
      // makes Pango lay it out for this target.
      pango_cairo_update_context(cr, pango_layout_get_context(layout));
      pango_layout_context_changed(layout);
      int baseline = pango_layout_get_baseline(layout);
      // Shifts the layout so its own baseline lands at top + ascent, the cell's baseline from the
      // font metrics.
      cairo_move_to(cr, x, top + m.ascent - baseline / static_cast<double>(PANGO_SCALE));
      SetColor(cr, dc.st.text);
      pango_cairo_show_layout(cr, layout);
      // The font's underline, or the underline of one character.
      int ulLeft = -1, ulRight = -1;
      // A font-wide underline spans the whole layout width; otherwise the prefixed character's
      // byte range is turned into x positions.
      if (font.lf.lfUnderline) {
        ulLeft = x;
        ulRight = x + width;
      } else if (ul.first >= 0) {
        PangoRectangle a, b;
        pango_layout_index_to_pos(layout, ul.first, &a);
        pango_layout_index_to_pos(layout, ul.second, &b);
        ulLeft = x + Px(a.x);
        // When the underlined character is the last one, its right edge is the layout width, as no
        // next character position exists.
        ulRight = x + (ul.second >= static_cast<int>(std::strlen(pango_layout_get_text(layout)))
                           ? width
                           : Px(b.x));
      }
      if (ulRight > ulLeft) {
        // Thickness is one sixteenth of the em height, at least one pixel: em 12 gives 1, em 40
        // gives 2.
        int thick = std::max(1, font.metrics.emHeight / 16);
        // The bar sits one pixel below the baseline and uses the text colour still set on cr.
        cairo_rectangle(cr, ulLeft, top + m.ascent + 1, ulRight - ulLeft, thick);
        cairo_fill(cr);
      }
    }
  }
  g_object_unref(layout);
}

}  // namespace win::gdi

using namespace win::gdi;

// --- fonts ---------------------------------------------------------------------------

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  // A null LOGFONT gives a null handle.
  if (!lf) return nullptr;
  auto f = std::make_unique<Font>();
  f->lf = *lf;
  // Forces the copied face name to end with a NUL.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  bool smooth = f->lf.lfQuality != NONANTIALIASED_QUALITY;
  // INT32_MIN becomes -12, a 12-pixel em, before it could be negated below, which would overflow.
  int height = lf->lfHeight == INT32_MIN ? -12 : lf->lfHeight;
  // Heights beyond what any dialog uses are kept within reason.
  height = std::clamp(height, -2000, 2000);
  int em;
  // Negative heights give the em height directly: -16 gives em 16.
  if (height < 0) {
    em = -height;
  } else if (height > 0) {
    // The cell height asked for: scale the em height to it.
    PangoFontDescription* probe = Describe(f->lf, 1000);
    FontMetrics pm = Measure(probe, smooth);
    pango_font_description_free(probe);
    int cell = pm.ascent + pm.descent;
    // When the probe cannot be measured, the height itself is used as the em.
    em = cell > 0 ? std::max(1, static_cast<int>(std::lround(height * 1000.0 / cell))) : height;
  } else {
    // Height 0 picks a 12-pixel em.
    em = 12;
  }
  f->desc = Describe(f->lf, em);
  f->metrics = Measure(f->desc, smooth);
  // The widths need desc already set, since TextWidth lays out text in this font.
  f->metrics.emHeight = em;
  // The average width is that of "x", at least 1; the maximum is the widest of "W", "M" and a
  // Hangul syllable.
  f->metrics.aveCharWidth = std::max(1, TextWidth(*f, L"x"));
  f->metrics.maxCharWidth =
      std::max({TextWidth(*f, L"W"), TextWidth(*f, L"M"), TextWidth(*f, L"가")});
  // The object table takes ownership; the caller gets its handle.
  return static_cast<HFONT>(AddObject(std::move(f)));
}

// Copies every field before the face name byte for byte, then converts the CP949 face to wide
// characters; a face that fails to convert gives no font.
HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  LOGFONTW w{};
  std::memcpy(&w, lf, offsetof(LOGFONTA, lfFaceName));
  std::string face(lf->lfFaceName, strnlen(lf->lfFaceName, LF_FACESIZE));
  bool ok = true;
  std::wstring wide = win::Cp949ToWide(face, &ok);
  if (!ok) return nullptr;
  // Truncated to leave room for the terminator; w starts zeroed, so the copy stays NUL-terminated.
  wide = wide.substr(0, LF_FACESIZE - 1);
  std::wcsncpy(w.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&w);
}

// Packs the arguments into a LOGFONTW; the three flags become 0 or 1 and the other DWORDs are
// truncated to bytes.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face leaves the name empty, which Describe replaces with its default face.
  if (face) std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

// Fills TEXTMETRICW from the selected font's stored metrics; every field not set here is zero.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  Dc* d = AsDc(dc);
  if (!d || !tm) return FALSE;
  Font& f = SelectedFont(*d);
  const FontMetrics& m = f.metrics;
  *tm = TEXTMETRICW{};
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmHeight = m.ascent + m.descent;
  // Internal leading is the cell height minus the em, never negative: ascent 13 plus descent 3
  // with em 12 gives 4.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - m.emHeight);
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = f.lf.lfWeight <= 0 ? FW_NORMAL : f.lf.lfWeight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f.lf.lfItalic;
  tm->tmUnderlined = f.lf.lfUnderline;
  tm->tmStruckOut = f.lf.lfStrikeOut;
  // TMPF_FIXED_PITCH is set unless the low two bits of lfPitchAndFamily ask for FIXED_PITCH; the
  // family bits are copied from the high nibble.
  tm->tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR |
                                           ((f.lf.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH) |
                                           (f.lf.lfPitchAndFamily & 0xF0));
  // DEFAULT_CHARSET is reported as HANGUL_CHARSET.
  tm->tmCharSet = f.lf.lfCharSet == DEFAULT_CHARSET ? HANGUL_CHARSET : f.lf.lfCharSet;
  return TRUE;
}

// A null buffer answers the length needed including the terminator; otherwise at most count-1
// characters are copied, the result is always terminated, and the copied count is returned.
int GetTextFaceW(HDC dc, int count, LPWSTR face) {
  Dc* d = AsDc(dc);
  if (!d) return 0;
  Font& f = SelectedFont(*d);
  std::wstring name(f.lf.lfFaceName, wcsnlen(f.lf.lfFaceName, LF_FACESIZE));
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(count - 1));
  std::wmemcpy(face, name.data(), n);
  face[n] = 0;
  return static_cast<int>(n);
}

// --- measuring ---------------------------------------------------------------------------

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  // Width of the first count characters, where NULs count but add nothing; the height is the
  // font's cell height.
  Dc* d = AsDc(dc);
  if (!d || !size || count < 0 || (!text && count > 0)) return FALSE;
  Font& f = SelectedFont(*d);
  size->cx = TextWidth(f, std::wstring_view(text ? text : L"", static_cast<std::size_t>(count)));
  size->cy = f.metrics.ascent + f.metrics.descent;
  return TRUE;
}

// count is in bytes; the CP949 text is converted and its wide length passed on, and a failed
// conversion fails the call.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  bool ok = true;
  std::wstring w = win::Cp949ToWide(std::string_view(text ? text : "", static_cast<std::size_t>(count)), &ok);
  if (!ok) return FALSE;
  return GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), size);
}

// dx[i] gets the pixel offset where character i+1 starts, the extent of the first i+1 characters,
// with the full width as the last entry; fitted becomes i+1 each time that extent is within
// maxExtent.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
  Dc* d = AsDc(dc);
  if (!d || count < 0 || (!text && count > 0)) return FALSE;
  Font& f = SelectedFont(*d);
  std::wstring_view t(text ? text : L"", static_cast<std::size_t>(count));
  PangoLayout* layout = MakeLayout(f, t, -1);
  const char* utf8 = pango_layout_get_text(layout);
  int total = LayoutWidth(layout);
  int fitted = 0;
  int byte = 0;
  for (int i = 0; i < count; ++i) {
    // byte tracks the UTF-8 offset just past character i, skipping NULs as MakeLayout does; for
    // L"a가b" the offsets are 1, 4 and 5.
    if (t[i] != 0) byte += static_cast<int>(win::WideToUtf8(t.substr(i, 1)).size());
    int extent = total;
    // For the last character, or once the text's bytes run out, the full layout width is used.
    if (i + 1 < count && utf8[byte]) {
      PangoRectangle pos;
      pango_layout_index_to_pos(layout, byte, &pos);
      extent = Px(pos.x);
    }
    if (dx) dx[i] = extent;
    if (extent <= maxExtent) fitted = i + 1;
  }
  g_object_unref(layout);
  if (fit) *fit = fitted;
  if (size) *size = {total, f.metrics.ascent + f.metrics.descent};
  return TRUE;
}

// Each code in first..last is measured as a single character, so widths needs last-first+1
// entries.
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, int* widths) {
  Dc* d = AsDc(dc);
  if (!d || !widths || last < first) return FALSE;
  Font& f = SelectedFont(*d);
  for (UINT c = first; c <= last; ++c) {
    wchar_t ch = static_cast<wchar_t>(c);
    widths[c - first] = TextWidth(f, std::wstring_view(&ch, 1));
  }
  return TRUE;
}

// --- TextOut -------------------------------------------------------------------------------

namespace {
// Turns the reference point (x, y) into the cell's top-left from the DC's text alignment, draws,
// and with TA_UPDATECP moves the current position.
bool DrawAligned(Dc& d, int x, int y, std::wstring_view text, const RECT* clip) {
  Font& f = SelectedFont(d);
  int width = TextWidth(f, text);
  UINT align = d.st.align;
  // With TA_UPDATECP the current position replaces x and y.
  if (align & TA_UPDATECP) {
    x = d.st.pos.x;
    y = d.st.pos.y;
  }
  int left = x;
  // TA_CENTER includes TA_RIGHT's bit, so it is tested first with an equality; text 40 wide at x
  // 100 starts at 80 centred or 60 right-aligned.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if (align & TA_RIGHT)
    left = x - width;
  int top = y;
  // TA_BASELINE likewise shares a bit with TA_BOTTOM; baseline puts y at top + ascent, bottom at
  // top + cell height.
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - f.metrics.ascent;
  else if (align & TA_BOTTOM)
    top = y - (f.metrics.ascent + f.metrics.descent);
  DrawLine(d, left, top, text, -1, clip, d.st.bkMode == OPAQUE);
  if (align & TA_UPDATECP) {
    // Left alignment moves the position past the text and right alignment back by its width;
    // centred text leaves it unchanged.
    if ((align & TA_CENTER) != TA_CENTER) d.st.pos.x = (align & TA_RIGHT) ? x - width : x + width;
  }
  return true;
}
}  // namespace

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  Dc* d = AsDc(dc);
  // Null text is accepted only with count 0.
  if (!d || count < 0 || (!text && count > 0)) return FALSE;
  DrawAligned(*d, x, y, std::wstring_view(text ? text : L"", static_cast<std::size_t>(count)),
              nullptr);
  return TRUE;
}

// count CP949 bytes are converted; a failed conversion returns FALSE before anything is drawn.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  bool ok = true;
  std::wstring w = win::Cp949ToWide(std::string_view(text ? text : "", static_cast<std::size_t>(count)), &ok);
  if (!ok) return FALSE;
  return TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const int* dx) {
  if (!text && count > 0) return FALSE;
  bool ok = true;
  std::wstring w = win::Cp949ToWide(std::string_view(text ? text : "", count), &ok);
  if (!ok) return FALSE;
  return ExtTextOutW(dc, x, y, options, rect, w.c_str(), static_cast<UINT>(w.size()), dx);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int*) {
  Dc* d = AsDc(dc);
  if (!d || (!text && count > 0)) return FALSE;
  // ETO_OPAQUE fills rect with the background colour even when there is no text; ETO_CLIPPED
  // passes rect on as the clip.
  if (rect && (options & ETO_OPAQUE)) FillSolidRect(dc, rect, d->st.bk);
  if (count == 0) return TRUE;
  DrawAligned(*d, x, y, std::wstring_view(text, count),
              rect && (options & ETO_CLIPPED) ? rect : nullptr);
  return TRUE;
}

// --- DrawText ----------------------------------------------------------------------------

namespace {

// One DrawText output line after prefix removal, with the index of its underlined character.
struct Line {
  std::wstring text;
  int underline = -1;  // index in text
};

// The code point ranges Wrap treats as wide; each such character is a wrap unit of its own.
bool Wide(wchar_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFF60);
}

// Removes the "&" prefixes of a line; answers the index of the character to
// underline.
Line StripPrefix(std::wstring_view s, bool prefixes) {
  Line out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // "&&" yields a literal "&"; a single "&" is dropped and marks the next character, while a
    // trailing one marks nothing. "S&ave && Exit" gives "Save & Exit" with underline 1; with
    // several marks the last wins.
    if (prefixes && s[i] == L'&') {
      if (i + 1 < s.size() && s[i + 1] == L'&') {
        out.text += L'&';
        ++i;
        continue;
      }
      if (i + 1 < s.size()) out.underline = static_cast<int>(out.text.size());
      continue;
    }
    out.text += s[i];
  }
  return out;
}

// Breaks a paragraph into lines that fit `width` at spaces and, unless
// asked not to, around wide (Hangul, CJK) characters.
std::vector<std::wstring> Wrap(Font& f, const std::wstring& para, int width, bool wideBreaks) {
  std::vector<std::wstring> lines;
  std::wstring line;
  std::size_t i = 0;
  // Candidates are measured without trailing spaces, so spaces at the end of a line never force a
  // break.
  auto fits = [&](const std::wstring& s) {
    std::size_t end = s.find_last_not_of(L' ');
    return TextWidth(f, end == std::wstring::npos ? std::wstring() : s.substr(0, end + 1)) <= width;
  };
  while (i < para.size()) {
    // The next unit: a word with its trailing spaces, or one wide character.
    std::size_t j = i;
    // A wide character is a unit alone; otherwise a unit runs to the next space or wide character.
    // Trailing spaces join the unit in both cases.
    if (wideBreaks && Wide(para[j])) {
      ++j;
    } else {
      while (j < para.size() && para[j] != L' ' && !(wideBreaks && Wide(para[j]))) ++j;
    }
    while (j < para.size() && para[j] == L' ') ++j;
    std::wstring unit = para.substr(i, j - i);
    // An empty line always takes the unit, so a unit wider than width gets a line of its own,
    // unbroken.
    if (!line.empty() && !fits(line + unit)) {
      std::size_t end = line.find_last_not_of(L' ');
      lines.push_back(end == std::wstring::npos ? std::wstring() : line.substr(0, end + 1));
      line.clear();
      // Leading spaces of a unit carried to a new line are dropped.
      std::size_t lead = unit.find_first_not_of(L' ');
      unit = lead == std::wstring::npos ? std::wstring() : unit.substr(lead);
    }
    line += unit;
    i = j;
  }
  // The last line is always pushed, so an empty paragraph gives one empty line.
  std::size_t end = line.find_last_not_of(L' ');
  lines.push_back(end == std::wstring::npos ? std::wstring() : line.substr(0, end + 1));
  return lines;
}

// Drops characters from the end until the text plus "..." fits; if even "..." is too wide, "..."
// alone is returned.
std::wstring Ellipsize(Font& f, const std::wstring& s, int width) {
  if (TextWidth(f, s) <= width) return s;
  std::wstring t = s;
  while (!t.empty() && TextWidth(f, t + L"...") > width) t.pop_back();
  return t + L"...";
}

}  // namespace

// Splits text into lines, then either measures them (DT_CALCRECT) or draws them; returns the text
// height plus any vertical offset.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  Dc* d = AsDc(dc);
  if (!d || !rect || (!text && count != 0)) return 0;
  // Any negative count means NUL-terminated text.
  std::wstring s = text ? (count < 0 ? std::wstring(text) : std::wstring(text, static_cast<std::size_t>(count)))
                        : std::wstring();
  Font& f = SelectedFont(*d);
  const int lineHeight = f.metrics.ascent + f.metrics.descent;
  const int width = rect->right - rect->left;
  bool single = (format & DT_SINGLELINE) != 0;
  bool prefixes = !(format & DT_NOPREFIX);
  // Each tab becomes spaces up to the next stop, measured in pixels from the start of the current
  // line.
  if (format & DT_EXPANDTABS) {
    // Tab stops every 8 average character widths, filled with spaces.
    int stop = std::max(1, 8 * f.metrics.aveCharWidth);
    int space = std::max(1, TextWidth(f, L" "));
    std::wstring out;
    std::size_t lineStart = 0;
    for (wchar_t c : s) {
      // lineStart points just past the break character about to be appended, so the next line is
      // measured from there.
      if (c == L'\n' || c == L'\r') lineStart = out.size() + 1;
      if (c == L'\t') {
        int w = TextWidth(f, std::wstring_view(out).substr(lineStart));
        // The next stop is strictly past the current width: with stop 48, widths 48 and 50 both
        // give 96.
        int next = (w / stop + 1) * stop;
        // At least one space is added, then more until the width is within half a space of the
        // stop.
        do out += L' ';
        while (TextWidth(f, std::wstring_view(out).substr(lineStart)) + space / 2 < next);
      } else {
        out += c;
      }
    }
    s = out;
  }
  // Paragraphs.
  std::vector<std::wstring> paras;
  // DT_SINGLELINE turns line breaks into spaces; otherwise CR, LF and CRLF each end a paragraph,
  // so CR CR yields an empty one.
  if (single) {
    for (auto& c : s)
      if (c == L'\r' || c == L'\n') c = L' ';
    paras.push_back(s);
  } else {
    std::wstring cur;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == L'\r' || s[i] == L'\n') {
        paras.push_back(cur);
        cur.clear();
        if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
      } else {
        cur += s[i];
      }
    }
    // The text after the last break is always a paragraph, so empty text gives one empty line.
    paras.push_back(cur);
  }
  std::vector<Line> lines;
  for (const auto& p : paras) {
    Line stripped = StripPrefix(p, prefixes);
    if ((format & DT_WORDBREAK) && !single) {
      // Wrapping works on the text without prefixes; the underline stays
      // with its character.
      std::vector<std::wstring> wrapped =
          Wrap(f, stripped.text, width, !(format & DT_NOFULLWIDTHCHARBREAK));
      std::size_t offset = 0;
      for (auto& w : wrapped) {
        // Wrapped lines are found again in order in the stripped text to move the underline index
        // into them; a line not found gets no underline and leaves offset as it was.
        std::size_t at = stripped.text.find(w, offset);
        Line l;
        l.text = w;
        if (at != std::wstring::npos && stripped.underline >= static_cast<int>(at) &&
            stripped.underline < static_cast<int>(at + w.size()))
          l.underline = stripped.underline - static_cast<int>(at);
        if (at != std::wstring::npos) offset = at + w.size();
        lines.push_back(std::move(l));
      }
    } else {
      lines.push_back(std::move(stripped));
    }
  }
  // DT_HIDEPREFIX still removes the prefixes but shows no underline.
  if (format & DT_HIDEPREFIX)
    for (auto& l : lines) l.underline = -1;
  // Every ellipsis style is handled as an end ellipsis on each line.
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (auto& l : lines) {
      std::wstring e = Ellipsize(f, l.text, width);
      if (e != l.text) {
        // An underline on a removed character or on the "..." is dropped: for "Sav..." (size 6)
        // indexes 3 and up go.
        if (l.underline >= static_cast<int>(e.size()) - 3) l.underline = -1;
        l.text = e;
      }
    }
  int maxWidth = 0;
  std::vector<int> widths;
  for (auto& l : lines) {
    widths.push_back(TextWidth(f, l.text));
    maxWidth = std::max(maxWidth, widths.back());
  }
  int textHeight = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    // Without word breaking the right edge moves to fit the widest line; with it, the rect only
    // widens when a line is wider than it. The bottom always moves to fit all lines.
    if (!(format & DT_WORDBREAK) || single || maxWidth > width) rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }
  int top = rect->top;
  // Vertical alignment applies to single-line text only; other text starts at rect->top.
  if (single && (format & DT_VCENTER))
    top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    top = rect->bottom - lineHeight;
  // Unless DT_NOCLIP, lines are clipped to rect.
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int x = rect->left;
    // A centred line wider than rect starts left of rect->left.
    if (format & DT_CENTER)
      x = rect->left + (width - widths[i]) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - widths[i];
    int y = top + lineHeight * static_cast<int>(i);
    // DT_PREFIXONLY draws no text, only a one-pixel bar below the baseline under the prefixed
    // character.
    if (format & DT_PREFIXONLY) {
      // Only the underline: draw spaces with the underlined character.
      if (lines[i].underline >= 0) {
        int ux = x + TextWidth(f, std::wstring_view(lines[i].text).substr(0, lines[i].underline));
        int uw = TextWidth(f, std::wstring_view(lines[i].text).substr(lines[i].underline, 1));
        RECT u{ux, y + f.metrics.ascent + 1, ux + uw, y + f.metrics.ascent + 2};
        FillSolidRect(dc, &u, d->st.text);
      }
      continue;
    }
    DrawLine(*d, x, y, lines[i].text, lines[i].underline, clip, d->st.bkMode == OPAQUE);
  }
  // The first line's offset plus the text height, which is the bottom of the text measured from
  // rect->top.
  return (top - rect->top) + textHeight;
}

// A negative count means NUL-terminated bytes; a failed CP949 conversion returns 0 before drawing.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (!text && count != 0) return 0;
  std::string_view bytes = text ? (count < 0 ? std::string_view(text)
                                             : std::string_view(text, static_cast<std::size_t>(count)))
                                : std::string_view();
  bool ok = true;
  std::wstring w = win::Cp949ToWide(bytes, &ok);
  if (!ok) return 0;
  return DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), rect, format);
}

// Margins narrow a copy of rect; with DT_CALCRECT the right margin is added back to the measured
// right edge and the new bottom is copied out.
int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!rect) return 0;
  RECT r = *rect;
  if (params) {
    r.left += params->iLeftMargin;
    r.right -= params->iRightMargin;
  }
  int h = DrawTextW(dc, text, count, &r, format);
  if (format & DT_CALCRECT) {
    rect->right = r.right + (params ? params->iRightMargin : 0);
    rect->bottom = r.bottom;
  }
  // uiLengthDrawn reports the whole input length, as all of it is laid out.
  if (params) params->uiLengthDrawn = text ? static_cast<UINT>(count < 0 ? std::wcslen(text) : count) : 0;
  return h;
}
