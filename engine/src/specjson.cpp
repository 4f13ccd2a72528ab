/*
 * Reads the JSON spec file into a SpecConfig, taking one top-level section chosen by spec.name.
 * The section's subsections fill script, slide, dialog and default-item fields. Its DRAWTYPE part
 * rebuilds the global view-state list and mirror flag, and its DATAVIEW part fills the data-view
 * columns. Missing members reach the readers as null through accessors that never throw, so
 * ReadSpec fails only when the file text is empty or is not valid JSON. In those cases it shows a
 * message box and prints a console message.
 */
#include "engine/specjson.h"

#include <json/json.h>

#include <string>

#include "cad/aced.h"
#include "engine/drawsettings.h"
#include "settings/folders.h"
#include "settings/jsonread.h"
#include "engine/viewstate.h"
#include "win/codepage.h"
#include "win/usertext.h"
#include "win/sinks.h"

DataViewConfig::DataViewConfig() = default;
DataViewConfig::~DataViewConfig() = default;

namespace {

// Accessors that never throw: a member of something that is not an object
// or an element of something that is not an array is absent (null); values
// convert as the JSON library converts them (jsonread.h), and a value it
// cannot convert counts as absent.
const Json::Value& Member(const Json::Value& v, const char* key) { return JsonMember(v, key); }

// False for anything that is not an object, so Has never reaches isMember on an array or scalar.
bool Has(const Json::Value& v, const char* key) { return v.isObject() && v.isMember(key); }

// Returns a reference to a static null when out of range, so callers can hold the reference in
// every case.
const Json::Value& Element(const Json::Value& v, Json::ArrayIndex i) {
  static const Json::Value kNull;
  if (!v.isArray() || i >= v.size()) return kNull;
  return v[i];
}

// The text starts empty, so a value that JsonText leaves untouched yields an empty string.
std::string Text(const Json::Value& v) {
  std::string text;
  JsonText(v, text);
  return text;
}

// fallback is a copy that JsonInt overwrites only when v converts. For example, IntOr(null, 0)
// gives 0 and IntOr(3, 0) gives 3.
int IntOr(const Json::Value& v, int fallback) {
  JsonInt(v, fallback);
  return fallback;
}

void ShowMessage(const wchar_t* text) { MessageBoxW(nullptr, text, L"", MB_OK); }

}  // namespace

// "default" is [view, subState]. For example, [2, 1] rebuilds the list as Top followed by the Left
// and Right variants, all at angle 0.
void ReadDrawType(const Json::Value& drawType, int& drawTypeCount) {
  int view = 0, subState = 0;
  if (Has(drawType, "default")) {
    const Json::Value& d = Member(drawType, "default");
    view = IntOr(Element(d, 0), 0);
    subState = IntOr(Element(d, 1), 0);
  }
  // The reset happens even without "default", which leaves the single Front entry.
  ResetViewStatesQuarterTurns(view, subState, 0);

  if (Has(drawType, "list")) {
    const Json::Value& list = Member(drawType, "list");
    int count = 0;
    if (list.isArray()) {
      for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& pair = list[i];
        // count counts list elements, not entries that Append accepted, and the variant entries a
        // pair adds are not counted either.
        AddViewStateQuarterTurns(IntOr(Element(pair, 0), 0), IntOr(Element(pair, 1), 0), 0);
        ++count;
      }
    }
    drawTypeCount = count;
  } else {
    // With no "list", the default entry alone is counted.
    drawTypeCount = 1;
  }

  int mirror = 0;
  // The mirror flag changes only when "mirror" is present and converts to an integer.
  if (Has(drawType, "mirror") && JsonInt(Member(drawType, "mirror"), mirror)) SetMirrorEnabled(mirror);
}

void ReadDataView(const Json::Value& dataView, DataViewConfig& config) {
  if (Has(dataView, "slide")) config.slide = win::Cp949ToWide(Text(Member(dataView, "slide")));
  const Json::Value& dax = Member(dataView, "dax");
  if (dax.isArray()) {
    for (const Json::Value& v : dax) {
      // A value that cannot be converted stays kNoValue, so the column position is kept.
      unsigned index = DataViewConfig::kNoValue;
      JsonUnsigned(v, index);  // what cannot be converted keeps its column, empty
      config.dax.push_back(index);
    }
  }
  const Json::Value& col = Member(dataView, "col");
  if (col.isArray()) {
    for (const Json::Value& v : col) config.col.push_back(win::Cp949ToWide(Text(v)));
  }
}

bool ReadSpec(SpecConfig& spec, int& drawTypeCount) {
  const std::string text = ReadAll(spec.specPath);
  // An unreadable file and an empty file are both treated as a failure.
  if (text.empty()) {
    ShowMessage(L"spec file open filed!!");
    acutPrintf(L"\n%s", win::Text(win::UserText::kSpecUnreadable, {spec.specPath}).c_str());
    return false;
  }
  Json::Value root;
  JsonSyntaxError syntax;
  if (!ParseJson(text, root, &syntax)) {
    ShowMessage(L"Failed to parse configuration\n");
    const bool english = win::UserTextEnglish();
    // The error position is formatted for the language of the message.
    acutPrintf(L"\n%s", win::TextIn(english, win::UserText::kSpecNotJson,
                                    {spec.specPath, JsonErrorPlace(syntax, english ? 1 : 0)})
                            .c_str());
    return false;
  }

  // An absent section is null, and every field below is then read from null.
  const Json::Value& section = Member(root, spec.name.c_str());
  spec.daxName = Text(Member(section, "DAX"));
  const Json::Value& slide = Member(section, "SLIDE");
  spec.slideFile = Text(Member(slide, "file"));
  spec.slideFunc = Text(Member(slide, "func"));
  spec.partCode = Text(Member(section, "CODE"));
  spec.diaSpec = Text(Member(section, "DIASPEC"));
  const Json::Value& script = Member(section, "SCRIPT");
  spec.scriptFile = Text(Member(script, "file"));
  spec.scriptFunc = Text(Member(script, "func"));
  spec.modelFunc = Text(Member(script, "model_func"));

  if (Has(section, "DIALOG")) {
    const Json::Value& dialog = Member(section, "DIALOG");
    spec.dialogLayout = Text(Member(dialog, "layout"));
    spec.dialogWidth = IntOr(Member(dialog, "width"), 0);
    spec.dialogHeight = IntOr(Member(dialog, "height"), 0);
    spec.dialogConfig = Text(Member(dialog, "config"));
  }

  if (Has(section, "DEFAULT_DIA")) {
    const Json::Value& dia = Member(section, "DEFAULT_DIA");
    // The whole DEFAULT_DIA object goes to the CDiaItem constructor. The optional fields below
    // keep their previous values unless they are present and convert.
    spec.currentItem = CDiaItem(dia);
    spec.defaultListIndex = IntOr(Member(dia, "listidx"), 0);
    if (Has(dia, "title")) spec.defaultCode = win::Cp949ToWide(Text(Member(dia, "title")));
    if (Has(dia, "subdata_idx")) JsonInt(Member(dia, "subdata_idx"), spec.subdataIndex);
    if (Has(dia, "l")) JsonNumber(Member(dia, "l"), spec.defaultL);
    if (Has(dia, "r")) JsonNumber(Member(dia, "r"), spec.defaultR);
  }

  if (Has(section, "DRAWTYPE")) ReadDrawType(Member(section, "DRAWTYPE"), drawTypeCount);
  if (Has(section, "DATAVIEW")) ReadDataView(Member(section, "DATAVIEW"), spec.dataView);
  return true;
}
