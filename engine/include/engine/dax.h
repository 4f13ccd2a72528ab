// Binary size tables (DAX files).
//
// A DAX file is a header text (one of the two of the header table, then
// 0x1A and 0x00), the kind code, the row and column counts (signed 16-bit
// little-endian), for kinds 0, 1 and 5 two short texts (a length byte and
// that many code page 949 bytes), then one record per row: kind 0 a 10-byte
// label, kind 5 a 15-byte label, kinds 1 and 3 none, followed by `cols`
// 32-bit IEEE singles.
//
// The readers are defensive: a text length byte is unsigned and read whole
// (0 to 255 bytes), negative counts count as 0, and a file shorter than its
// counts say is refused before any row is sized from them, with a message
// that the table is damaged: its path, its length and the length its counts
// need (at least; a cut before the rows knows only the fields so far).
#pragma once
#include <string>
#include <vector>

#include "engine/dax_array.h"

class CPdvDax {
 public:
  struct _DAX_FILE {
    struct _dax_row {
      std::wstring label;             // empty for kinds 1 and 3
      CheckedArray<double> values;    // `cols` values, singles widened
    };

    std::wstring header;  // the header bytes last read (with 0x1A after a match)
    std::wstring text1;
    std::wstring text2;
    int rows = 0;
    int cols = 0;
    int type = -1;  // kind code; -1 when nothing is loaded
    CheckedArray<_dax_row> rowData;

    void Reset();
  };

  CPdvDax();
  virtual ~CPdvDax();

  // Reads the whole table `name` (code page 949, relative to the install
  // folder, extension included) into `file`. 1 on success; 0 after a
  // message box saying why.
  int Load(const char* name);
  // Reads the values of one row of the table "<data folder><name>.DAX" into
  // `values` (emptied first). 1 on success, 0 on failure; `file` is not
  // touched. Failures to open, a foreign header or a file cut before the
  // row (damaged, as above) are printed on the command line, an unknown
  // kind is shown in a message box, a row out of range fails silently.
  // Rows before a cut are still read.
  int ReadRow(const wchar_t* name, int row, std::vector<double>& values);
  // ReadRow with a code page 949 name.
  int ReadRowA(const char* name, int row, std::vector<double>& values);

  _DAX_FILE file;
  int headerIndex = 0;  // the header ReadRow expects
};

// The header table: id and text (the text ends with the 0x1A that follows
// it in the file); ended by an entry with id -1.
struct DaxHeaderEntry {
  int id;
  const char* text;
};
extern const DaxHeaderEntry DaxHeaders[];

// The script method daxRead of PdvDax objects (LuaDax) calls this: a fresh
// table reader reads row `row` of the DATA folder table `nameCp949` into a
// new array and `out` becomes a copy of it, so after any failure `out` is
// empty. Answers whether the row was read.
bool DaxReadRowValues(const std::string& nameCp949, int row, std::vector<double>& out);
