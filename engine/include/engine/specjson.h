// The specification JSON of a part family: one section per part command,
// naming the command's size table, script, dialog layout and styles, first
// size, view states and data-view columns.
#pragma once
#include <string>

#include "engine/dax_array.h"
#include "engine/diaitem.h"

namespace Json {
class Value;
}

// The DATAVIEW part of a section: value column k of the data view shows
// value dax[k] of each table row under the caption col[k]. The data view
// opens only when `slide` is not empty.
struct DataViewConfig {
  // The index an element of "dax" that cannot be converted to a number (a
  // text, a negative number, one beyond 32 bits) stands for: it keeps its
  // column in place, and no row has a value there, so the column is empty.
  static constexpr unsigned kNoValue = ~0u;

  DataViewConfig();
  ~DataViewConfig();

  std::wstring slide;
  CheckedArray<std::wstring> col;
  CheckedArray<unsigned int> dax;
};

// What a drawer takes from its section, with the values it holds when the
// section leaves a key out. Texts are code page 949 bytes as they stand in
// the file; `defaultCode` and the data view's texts are widened.
struct SpecConfig {
  std::string name;      // the command name: the key of its section
  std::wstring specPath; // the file: install folder and the command's path

  std::string daxName;
  std::string slideFile, slideFunc;
  std::string partCode;
  int dialogWidth = 0, dialogHeight = 0;
  std::string dialogLayout, dialogConfig;
  std::string diaSpec;
  std::string scriptFile, scriptFunc, modelFunc;
  int defaultListIndex = 0;
  std::wstring defaultCode;
  int subdataIndex = -1;
  double defaultL = 0.0, defaultR = 0.0;
  CDiaItem currentItem;
  DataViewConfig dataView;
};

// Reads the section `spec.name` of the file at `spec.specPath` into `spec`.
// A file that is missing or empty shows "spec file open filed!!", one that
// is not JSON "Failed to parse configuration\n"; both name the file on the
// command line, leave `spec` as it was and answer false. A section without DRAWTYPE leaves the view-state table, the mirror
// flag and `drawTypeCount` as they are. Values convert as the JSON library
// converts them (JsonNumber, JsonText: null is 0 where a number is read,
// a number or a boolean is its text where a text is read); a value it
// cannot convert counts as absent, and an element of the data view's "dax"
// list that cannot be converted is left out.
bool ReadSpec(SpecConfig& spec, int& drawTypeCount);
// The DRAWTYPE object: the view-state table (reset to "default", then the
// "list" pairs appended), `drawTypeCount` (the list's length, 1 without a
// list) and the mirror flag ("mirror").
void ReadDrawType(const Json::Value& drawType, int& drawTypeCount);
// The DATAVIEW object, appended to `config`.
void ReadDataView(const Json::Value& dataView, DataViewConfig& config);
