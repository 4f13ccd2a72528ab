// The specification dialog's decoration: the supplier texts of its ticker
// and the caption of its note, from the command's section of the
// specification JSON ("CORP", "DIANOTE"), and the fonts, colours and
// alignments of four of its texts from the text-style JSON named by the
// section's DIALOG "config" ("PARTCODE", "DIANOTE", "DIASPEC", "MODEL").
//
// A value of another type than the file format gives counts as absent: a
// flag is set by true or a non-zero number only, a "font-size" must be a
// non-negative number, a "color" an array whose components are numbers.
#pragma once
#include <string>

#include "engine/dax_array.h"
#include "win/types.h"

struct JsonSyntaxError;

namespace Json {
class Value;
}

// One supplier entry: its Korean and English ticker texts.
struct CCorpItem {
  std::wstring korean;
  std::wstring english;
  // From {"kr": ..., "en": ...}: each text when present, else empty.
  static CCorpItem FromJson(const Json::Value& object);
  const std::wstring& Text(int english) const { return english == 1 ? this->english : korean; }
};

// The supplier entries in file order, with the built-in pair handed out
// while there is none.
class CCorpInfo : public CheckedArray<CCorpItem> {
 public:
  CCorpInfo();
  // The entry to show: the built-in pair without entries; else entry `next`
  // (from 0 again once past the end), and `next` advances.
  const CCorpItem& Next();

  int next = -1;
  CCorpItem defaults;
};

// The maker's address in the built-in supplier texts.
extern const wchar_t* const kMakerSite;

// Style flags of a font static.
constexpr unsigned kStyleBold = 1;
constexpr unsigned kStyleUnderline = 4;
constexpr unsigned kStyleAntialias = 16;
constexpr unsigned kStyleAlignCenter = 32;
constexpr unsigned kStyleAlignLeft = 64;
constexpr unsigned kStyleAlignRight = 128;

struct StaticStyle {
  std::wstring face;
  unsigned height = 0;
  DWORD colour = 0;  // red + 256 x green + 65536 x blue
  unsigned flags = 0;
};

struct ModelStyle {
  std::wstring face;
  unsigned height = 0;
  bool italic = false, bold = false, underline = false, antialias = false;
};

// A style object; false (the style is skipped as a whole) without a "font"
// text or a "font-size" number.
bool ReadStaticStyle(const Json::Value& style, StaticStyle& out);
bool ReadModelStyle(const Json::Value& style, ModelStyle& out);

// The four styles of a text-style file, each only when its object is there
// and complete.
struct TextStyles {
  bool hasPartCode = false, hasNote = false, hasSpec = false, hasModel = false;
  StaticStyle partCode, note, spec;
  ModelStyle model;
};

// What a decoration file gave.
enum class DecorationStatus { kRead, kUnreadable, kNotJson };

// The supplier entries and note caption of `command`'s section. Reading
// again starts afresh: `corp` is emptied first (its position too). The
// note caption changes only when the object has the key of the language
// shown ("etitle" for English, "title" for Korean): then noteTitle[0] is
// "title" and noteTitle[1] "etitle" (empty when absent) and `noteChanged`
// is set. An unreadable or foreign file leaves everything as it was.
struct Decoration {
  CCorpInfo corp;
  std::wstring noteTitle[2];
  bool noteChanged = false;
};
// A text that is no JSON answers kNotJson, with where it failed in *syntax
// when given.
DecorationStatus ReadDecorationText(const std::string& text, const std::string& command, int english,
                                    Decoration& out, JsonSyntaxError* syntax = nullptr);

// The text-style file's content; `out` is filled only when it parses.
DecorationStatus ReadTextStylesText(const std::string& text, TextStyles& out, JsonSyntaxError* syntax = nullptr);

// The message box of a decoration file that could not be used: "spec file
// open filed!!" or "Failed to parse configuration\n"; nothing when read.
// For a file that is no JSON, the command line names the file (`path`, as
// the user knows it) and the place from *syntax when given.
void ReportDecorationStatus(DecorationStatus status, const std::wstring& path = L"",
                            const JsonSyntaxError* syntax = nullptr);
