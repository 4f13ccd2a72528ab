// The library's own font configuration and the pango contexts built on it.
#include "win/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>

#include "fonts_internal.h"
#include "win/codepage.h"

namespace win::gdi {
// The fontconfig configuration text, parsed from memory by F.
extern __attribute__((visibility("hidden"))) const char kFontsConf[];

namespace {

struct Fonts {
  FcConfig* config = nullptr;
  PangoFontMap* map = nullptr;
  PangoContext* smooth = nullptr;
  PangoContext* sharp = nullptr;
  bool ready = false;
};

// Sets 96 dpi, grey or no antialiasing, slight hinting and hinted metrics, so glyph advances fall
// on whole pixels. It uses Korean as the language for choosing fallback fonts, with left-to-right
// text.
PangoContext* MakeContext(PangoFontMap* map, bool antialias) {
  PangoContext* ctx = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(ctx, 96);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(ctx, o);
  cairo_font_options_destroy(o);
  pango_context_set_language(ctx, pango_language_from_string("ko-kr"));
  pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
  return ctx;
}

// Lists the fonts of the configuration whose family matches, and reports whether there is at least
// one.
bool HasFamily(FcConfig* config, const char* family) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(config, p, os);
  bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return found;
}

Fonts& F() {
  // Built once on the first call and never freed. If the configuration fails to parse, no fonts
  // are built, but the map and both contexts are still made, so callers always get contexts.
  static Fonts* f = [] {
    auto* s = new Fonts;
    s->config = FcConfigCreate();
    bool parsed = FcConfigParseAndLoadFromMemory(
        s->config, reinterpret_cast<const FcChar8*>(kFontsConf), FcTrue);
    if (parsed) FcConfigBuildFonts(s->config);
    s->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s->map), s->config);
    s->smooth = MakeContext(s->map, true);
    s->sharp = MakeContext(s->map, false);
    // ready needs both NanumGothic and Liberation Sans. Without them, a single warning goes to
    // stderr.
    s->ready = parsed && HasFamily(s->config, "NanumGothic") &&
               HasFamily(s->config, "Liberation Sans");
    if (!s->ready)
      std::fprintf(stderr,
                   "winstub: the fonts of fonts-nanum and fonts-liberation2 were not found; "
                   "text will not look as it should\n");
    return s;
  }();
  return *f;
}

}  // namespace

PangoContext* TextContext(bool antialias) { return antialias ? F().smooth : F().sharp; }

}  // namespace win::gdi

namespace win {

bool FontsReady() { return gdi::F().ready; }

// Runs fontconfig's substitutions and takes the closest match, which may be a different family
// from the face asked for. Returns that font's file path, or an empty string when nothing matches.
std::string FontFileForFace(const std::wstring& face, bool bold) {
  FcConfig* config = gdi::F().config;
  std::string name = WideToUtf8(face);
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(config, p, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return file;
}

}  // namespace win
