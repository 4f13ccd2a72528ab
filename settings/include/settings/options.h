// The drawing options and the layer settings, shared by the two plug-ins
// through PDVOPTION.DAT and PDVLAYER.DAT in the install folder.
//
// PDVOPTION.DAT, 93 bytes, little-endian, no padding:
//   0  33  "PDV DRAW Option Data File V1.0 " 0x1A 0x00
//   33 int32 centerLine, 37 multDraw, 41 nextState, 45 modelDisp,
//   49 polylineDraw, 53 group, 57 drawAngleOn, 61 double drawAngle,
//   69 int32 incrementOn, 73 double increment, 81 int32 coordinates,
//   85 specification, 89 english.  (`mirror` is never stored.)
// PDVLAYER.DAT: 32-byte header "PDV Draw Layer Data File V1.0 " 0x1A 0x00,
//   then for rows 0..2: int32 n, n bytes name (code page 949), int32 colour,
//   int32 m, m bytes linetype. Row 3 is never stored.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct OptionRecord {
  int centerLine;
  int multDraw;
  int nextState;
  int modelDisp;
  int polylineDraw;
  int mirror;  // run time only
  int drawAngleOn;
  double drawAngle;  // radians
  int group;
  int english;  // 0 Korean, 1 English: indexes every two-language pair
  int coordinates;
  int specification;
  int incrementOn;
  double increment;  // radians

  OptionRecord();
  void SetDefaults();
  // Copy all fourteen fields into / from another record.
  void CopyTo(OptionRecord& destination) const { destination = *this; }
  void CopyFrom(const OptionRecord& source) { *this = source; }
};

// One stored field of the option record: the name the option tool and the
// tests use (the member's name), and the member, a flag (int32 in the file)
// or an angle (double, radians).
struct OptionField {
  const char* name;
  int OptionRecord::*flag;      // null for an angle
  double OptionRecord::*angle;  // null for a flag
};
// Every stored field, in the order of PDVOPTION.DAT; `mirror` is none of
// them. The file's reader and writer, the option dialog's shown values and
// the option tool walk this list.
inline constexpr OptionField kOptionFields[] = {
    {"centerLine", &OptionRecord::centerLine, nullptr},
    {"multDraw", &OptionRecord::multDraw, nullptr},
    {"nextState", &OptionRecord::nextState, nullptr},
    {"modelDisp", &OptionRecord::modelDisp, nullptr},
    {"polylineDraw", &OptionRecord::polylineDraw, nullptr},
    {"group", &OptionRecord::group, nullptr},
    {"drawAngleOn", &OptionRecord::drawAngleOn, nullptr},
    {"drawAngle", nullptr, &OptionRecord::drawAngle},
    {"incrementOn", &OptionRecord::incrementOn, nullptr},
    {"increment", nullptr, &OptionRecord::increment},
    {"coordinates", &OptionRecord::coordinates, nullptr},
    {"specification", &OptionRecord::specification, nullptr},
    {"english", &OptionRecord::english, nullptr},
};

struct LayerEntry {
  wchar_t name[256];
  int colour;  // colour index
  wchar_t linetype[120];
};
// Rows: 0 centre lines, 1 thin lines, 2 hidden lines, 3 bill of materials.
using LayerTable = LayerEntry[4];

struct OptionSet {
  OptionRecord options;
  LayerTable layers;
  OptionSet();  // all defaults; reads no file
};

// The two files' paths: InstallFolder and the file name.
std::wstring OptionFilePath();
std::wstring LayerFilePath();

// The message for a settings file that could not be written, in the
// language of the `english` flag (1 English, 0 Korean).
std::wstring WriteFailedMessage(const std::wstring& path, int english);

// 1 when the option file was read; 0 when it is missing or damaged
// (shorter than the stored layout, another header): the record is then
// untouched. Bytes after the last field are ignored. A stored angle that is
// no usable number (IsShowableRadians) takes its default while every other
// field is read. A damaged file and each angle that took its default are
// said on the command line once a session (for both plug-ins together),
// until the file is written anew; a missing file says nothing.
int ReadOptions(OptionRecord& options);
// 1 when written; 0 when an angle of the record is not usable or the file
// could not be written whole (the previous file is then left as it was). A
// damaged file in the way is first renamed aside ("PDVOPTION.DAT.damaged",
// ".damaged.1", ...) and that is said on the command line; when that fails
// nothing is written (0).
int WriteOptions(const OptionRecord& options);

// The longest layer name or linetype the layer file holds, in code page 949
// bytes (a Korean character takes two).
constexpr std::size_t kMaxLayerTextBytes = 255;
enum class LayerTextFit { kFits, kTooLong, kNotCodePage949 };
// Whether a layer name or linetype can be stored in the layer file.
LayerTextFit CheckLayerText(std::wstring_view text);

void InitLayerTable(LayerTable& table);
void SetDefaultLayers(LayerTable& table);
// 1 when read (rows 0 to 2; row 3 keeps what it held); 0 when the file is
// missing or damaged (malformed, another header): the table is then
// untouched, and a damaged file is said once as ReadOptions says it. Bytes
// after the third row are ignored.
int ReadLayers(LayerTable& table);
// 1 when written; 0 when a row cannot be stored (CheckLayerText) or the file
// could not be written whole. Row 3 is not stored. A damaged file in the way
// is set aside first, as WriteOptions does.
int WriteLayers(const LayerTable& table);

// Byte-level forms of the readers and writers. The parsers answer false and
// leave their output untouched on malformed input; bytes after the stored
// layout are ignored. An option file's angle that is no usable number takes
// the default of OptionRecord, and its field is listed in *defaulted (when
// given; emptied first).
std::string OptionFileBytes(const OptionRecord& options);
bool ParseOptionFile(std::string_view bytes, OptionRecord& options,
                     std::vector<const OptionField*>* defaulted = nullptr);
bool LayerFileBytes(const LayerTable& table, std::string& bytes);
bool ParseLayerFile(std::string_view bytes, LayerTable& table);
