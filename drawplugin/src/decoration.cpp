/*
 * Reads the plugin's JSON decoration settings. ReadDecorationText takes one command's section,
 * rebuilding the supplier text list (CORP) and replacing the note titles (DIANOTE) when present.
 * ReadTextStylesText reads the font styles for the part code, note, spec and model texts. Both
 * return kUnreadable for empty text and kNotJson when parsing fails, and ReportDecorationStatus
 * turns those two cases into message boxes, writing the syntax error to the command line.
 * CCorpInfo::Next hands the supplier texts out in turn and falls back to built-in bilingual
 * defaults when the list is empty.
 */
#include "drawplugin/decoration.h"

#include <json/json.h>

#include <cmath>

#include "settings/jsonread.h"
#include "win/sinks.h"

const wchar_t* const kMakerSite = L"https://www.pardovane.example/";

namespace {

// A flag as the style files set it: true, or a number that is not 0. Other
// types count as absent.
bool FlagOf(const Json::Value& style, const char* key) {
  const Json::Value& v = JsonMember(style, key);
  if (v.isBool()) return v.asBool();
  if (v.isNumeric()) {
    const double d = v.asDouble();
    // NaN counts as false, although it compares unequal to 0.
    return d != 0.0 && !std::isnan(d);
  }
  return false;
}

// "font" and "font-size": both are needed.
bool FontOf(const Json::Value& style, std::wstring& face, unsigned& height) {
  // A face without a usable font-size fails, so the whole style is rejected.
  return JsonWide(style, "font", face) && style.isMember("font-size") &&
         JsonUnsigned(JsonMember(style, "font-size"), height);
}

// A colour component: a number truncated to an integer, its low byte.
unsigned ComponentOf(const Json::Value& colour, Json::ArrayIndex i) {
  if (i >= colour.size()) return 0;
  const Json::Value& v = colour[i];
  // true gives 1 and false gives 0; any other non-number gives 0.
  if (v.isBool()) return v.asBool() ? 1u : 0u;
  if (!v.isNumeric()) return 0;
  const double d = std::trunc(v.asDouble());
  if (!std::isfinite(d)) return 0;
  // fmod keeps the sign, and the mask wraps negatives: 300 gives 44, -1 gives 255 and 255.9 gives
  // 255.
  return static_cast<unsigned>(static_cast<long long>(std::fmod(d, 256.0))) & 0xFFu;
}

}  // namespace

CCorpItem CCorpItem::FromJson(const Json::Value& object) {
  CCorpItem item;
  JsonTextWide(JsonMember(object, "kr"), item.korean);
  JsonTextWide(JsonMember(object, "en"), item.english);
  return item;
}

CCorpInfo::CCorpInfo() {
  const std::wstring link = std::wstring(L"<URL:") + kMakerSite + L">";
  defaults.korean = L"<FONT:Arial,15,ORANGE>공급사<FONT:Arial,15,ALICEBLUE> 데이터를 제공할 예정입니다." + link;
  defaults.english = L"<FONT:Arial,15,ORANGE>Supplier<FONT:Arial,15,ALICEBLUE> is expected to privide data." + link;
}

const CCorpItem& CCorpInfo::Next() {
  if (empty()) return defaults;
  // next is -1 after ReadDecorationText and may lie past the end, and either case restarts at 0.
  // With three items successive calls return items 0, 1, 2, 0 and so on.
  if (next < 0 || next >= GetSize()) next = 0;
  return (*this)[next++];
}

bool ReadStaticStyle(const Json::Value& style, StaticStyle& out) {
  // Built in a local so that out stays untouched when the font is missing.
  StaticStyle s;
  if (!FontOf(style, s.face, s.height)) return false;
  const Json::Value& colour = JsonMember(style, "color");
  // Red goes in the low byte: [255, 128, 0] packs to 0x80FF. Without an array the colour keeps its
  // default.
  if (colour.isArray()) s.colour = ComponentOf(colour, 0) | ComponentOf(colour, 1) << 8 | ComponentOf(colour, 2) << 16;
  if (FlagOf(style, "underline")) s.flags |= kStyleUnderline;
  if (FlagOf(style, "antialias")) s.flags |= kStyleAntialias;
  if (FlagOf(style, "bold")) s.flags |= kStyleBold;
  // Each flag is tested on its own, so several alignment bits can be set together.
  if (FlagOf(style, "align-center")) s.flags |= kStyleAlignCenter;
  if (FlagOf(style, "align-left")) s.flags |= kStyleAlignLeft;
  if (FlagOf(style, "align-right")) s.flags |= kStyleAlignRight;
  out = s;
  return true;
}

bool ReadModelStyle(const Json::Value& style, ModelStyle& out) {
  ModelStyle s;
  if (!FontOf(style, s.face, s.height)) return false;
  s.underline = FlagOf(style, "underline");
  s.bold = FlagOf(style, "bold");
  s.italic = FlagOf(style, "italic");
  s.antialias = FlagOf(style, "antialias");
  out = s;
  return true;
}

DecorationStatus ReadDecorationText(const std::string& text, const std::string& command, int english,
                                    Decoration& out, JsonSyntaxError* syntax) {
  // Cleared first, so any early return reports no note change.
  out.noteChanged = false;
  if (text.empty()) return DecorationStatus::kUnreadable;
  Json::Value root;
  if (!ParseJson(text, root, syntax)) return DecorationStatus::kNotJson;
  const Json::Value& section = JsonMember(root, command.c_str());
  // The CORP list is always replaced, even by nothing, and next is reset so that Next starts from
  // the first item.
  out.corp.clear();
  out.corp.next = -1;
  const Json::Value& corp = JsonMember(section, "CORP");
  if (corp.isArray()) {
    for (Json::ArrayIndex i = 0; i < corp.size(); ++i) out.corp.push_back(CCorpItem::FromJson(corp[i]));
  }
  const Json::Value& note = JsonMember(section, "DIANOTE");
  // Titles are replaced only when the current language's key is present (etitle for english == 1,
  // title otherwise). Both languages are then reloaded, so a missing one becomes empty.
  if (note.isObject() && note.isMember(english == 1 ? "etitle" : "title")) {
    out.noteTitle[0].clear();
    out.noteTitle[1].clear();
    JsonTextWide(JsonMember(note, "title"), out.noteTitle[0]);
    JsonTextWide(JsonMember(note, "etitle"), out.noteTitle[1]);
    out.noteChanged = true;
  }
  return DecorationStatus::kRead;
}

DecorationStatus ReadTextStylesText(const std::string& text, TextStyles& out, JsonSyntaxError* syntax) {
  if (text.empty()) return DecorationStatus::kUnreadable;
  Json::Value root;
  if (!ParseJson(text, root, syntax)) return DecorationStatus::kNotJson;
  TextStyles s;
  // Each style is read on its own. A section without a valid font leaves only its own has-flag
  // false, and the result is kRead whatever was found.
  s.hasPartCode = ReadStaticStyle(JsonMember(root, "PARTCODE"), s.partCode);
  s.hasNote = ReadStaticStyle(JsonMember(root, "DIANOTE"), s.note);
  s.hasSpec = ReadStaticStyle(JsonMember(root, "DIASPEC"), s.spec);
  s.hasModel = ReadModelStyle(JsonMember(root, "MODEL"), s.model);
  out = s;
  return DecorationStatus::kRead;
}

void ReportDecorationStatus(DecorationStatus status, const std::wstring& path, const JsonSyntaxError* syntax) {
  // kRead shows nothing.
  if (status == DecorationStatus::kUnreadable) MessageBoxW(nullptr, L"spec file open filed!!", L"", MB_OK);
  if (status == DecorationStatus::kNotJson) {
    MessageBoxW(nullptr, L"Failed to parse configuration\n", L"", MB_OK);
    if (syntax) win::CommandLineWrite(L"\n" + JsonNotValidText(path, *syntax));
  }
}
