// The size-table tool: its output byte for byte, its errors with line
// numbers, and a round trip through the table reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/dax.h"
#include "support/files.h"
#include "test_dax_support.h"

namespace {

namespace fs = std::filesystem;

// status holds what std::system returns and stays -1 until a run; errors is the tool's standard
// error, read back from a file.
struct RunResult {
  int status = -1;
  std::string errors;
  std::string output;  // the written file, empty when none
};

class DaxGen : public ::testing::Test {
 protected:
  // The tool comes from the build tree, and a missing binary stops the test with its path instead
  // of showing up as a bare nonzero status.
  void SetUp() override {
    tool_ = fs::path(QW_BINARY_DIR) / "tools/daxgen/daxgen";
    ASSERT_TRUE(fs::exists(tool_)) << "build the daxgen target first: " << tool_;
  }

  // The old OUT.DAX is removed first, so an empty output means this run wrote nothing. The paths
  // are single-quoted for a POSIX shell, and standard error is sent to err.txt.
  RunResult Run(const std::string& source) {
    const fs::path dir = root.Install();
    const fs::path src = dir / "table.daxsrc", out = dir / "OUT.DAX", err = dir / "err.txt";
    daxtest::MachineRoot::Write(src, source);
    fs::remove(out);
    std::string cmd = tool_.string() + " '" + src.string() + "' '" + out.string() + "' 2>'" + err.string() + "'";
    RunResult r;
    r.status = std::system(cmd.c_str());
    r.errors = qwtest::ReadFile(err);
    if (fs::exists(out)) r.output = qwtest::ReadFile(out);
    return r;
  }

  daxtest::MachineRoot root;
  fs::path tool_;
};

// Writes two lowercase hex digits per byte, high nibble first, so the expected bytes can be
// written as text and a mismatch shows where it starts.
std::string Hex(const std::string& bytes) {
  std::ostringstream s;
  for (unsigned char c : bytes) s << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
  return s.str();
}

TEST_F(DaxGen, GoldenBytesOfEachKind) {
  struct Case {
    const char* name;
    std::string source;
    std::string hex;
  };
  // The explicit lengths keep the trailing 0x1A, and the appended NUL makes h0 30 bytes and h1 34.
  const std::string h0 = Hex(std::string("PNV CYLINDER Data File V1.0 \x1A", 29) + std::string(1, '\0'));
  const std::string h1 = Hex(std::string("PARDOVANEDRAFTER Data File V1.0 \x1A", 33) + std::string(1, '\0'));
  // After the header come kind, rows and columns as little-endian 16-bit values, then two
  // length-prefixed texts (none for kind 3), then each row's NUL-padded label (10 bytes for kind
  // 0, 15 for kind 5) and its little-endian float32 values. The sources also show commas, tabs and
  // trailing # comments being accepted.
  const Case cases[] = {
      {"kind 0 with texts",
       "# helical\nkind 0\ntext1 HC\ntext2 mm\ncolumns 2\nHC-16  16, 1.5\nHC-20\t20 -2   # last\n",
       h0 + "0000" "0200" "0200" "02" "4843" "02" "6d6d" +
           "48432d31360000000000" "00008041" "0000c03f" +
           "48432d32300000000000" "0000a041" "000000c0"},
      {"kind 1, header 1, no texts given", "header 1\nkind 1\ncolumns 1\n0.25\n",
       h1 + "0100" "0100" "0100" "00" "00" "0000803e"},
      {"kind 3 has no text fields", "kind 3\ncolumns 2\n1 2\n3,4\n",
       h0 + "0300" "0200" "0200" "0000803f" "00000040" "00004040" "00008040"},
      {"kind 5 label of 15 bytes", "kind 5\ntext1 헬리컬\ncolumns 1\nABCDEFGHIJKLMNO 8\n",
       h0 + "0500" "0100" "0100" "06" "c7efb8aec4c3" "00" + Hex("ABCDEFGHIJKLMNO") + "00000041"},
      {"no rows", "kind 0\ncolumns 3\n", h0 + "0000" "0000" "0300" "00" "00"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.source);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.errors;
    EXPECT_EQ(Hex(r.output), c.hex) << c.name;
  }
}

TEST_F(DaxGen, ErrorsNameTheLineAndNothingIsWritten) {
  struct Case {
    std::string source;
    std::string error;  // expected in the messages, after "<source>:"
  };
  const Case cases[] = {
      {"kind 0\ncolumns 2\nA 1 2\nB 1\n", ":4: row has 1 numbers; columns is 2"},
      {"kind 0\ncolumns 1\nABCDEFGHIJK 1\n", ":3: label 'ABCDEFGHIJK' is 11 bytes; kind 0 labels hold at most 10"},
      {"kind 5\ncolumns 1\nABCDEFGHIJKLMNOP 1\n", ":3: label 'ABCDEFGHIJKLMNOP' is 16 bytes; kind 5 labels hold at most 15"},
      {"kind 0\ncolumns 1\n헬리컬카플링 1\n", ":3: label '헬리컬카플링' is 12 bytes"},
      {"\nkind 2\ncolumns 1\n", ":2: bad kind '2': must be 0, 1, 3 or 5"},
      {"kind 1\ncolumns 2\n1 x\n", ":3: 'x' is not a number"},
      {"kind 1\ncolumns 1\n1e39\n", ":3: '1e39' is not a number"},
      {"kind 3\ntext1 a\ncolumns 1\n", ":2: kind 3 tables hold no texts"},
      {"text2 mm\nkind 3\ncolumns 1\n", ":2: kind 3 tables hold no texts"},
      {"kind 1\ncolumns 1\ntext1 " + std::string(60, 'a') + "\n", ":3: text1 is 60 bytes"},
      {"columns 1\n1\nkind 1\n", ":2: row before kind and columns"},
      {"kind 1\n", ":1: no columns given"},
      {"header 2\nkind 1\ncolumns 1\n", ":1: header must be 0 or 1"},
      {"kind 1\ncolumns 40000\n", ":2: bad columns '40000'"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.source);
    // Every rejected source must exit nonzero, name its line in the messages and leave no output
    // file.
    EXPECT_NE(r.status, 0) << c.source;
    EXPECT_NE(r.errors.find("table.daxsrc" + c.error), std::string::npos) << c.source << "\n" << r.errors;
    EXPECT_TRUE(r.output.empty()) << c.source;
  }
}

TEST_F(DaxGen, WrittenTableReadsBackThroughTheReader) {
  RunResult r = Run("kind 0\ntext1 Jaw coupling\ntext2 mm\ncolumns 3\nJC-14 14 22 6\nJC-19 19 35 8\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Load reads from the install folder, where the tool wrote OUT.DAX; the copy in the data folder
  // then serves DaxReadRowValues, whose row 1 is JC-19's three values.
  fs::rename(root.Install() / "OUT.DAX", root.Install() / "JAW.DAX");
  CPdvDax dax;
  ASSERT_EQ(dax.Load("JAW.DAX"), 1);
  EXPECT_EQ(dax.file.text1, L"Jaw coupling");
  ASSERT_EQ(dax.file.rowData.GetSize(), 2);
  EXPECT_EQ(dax.file.rowData[1].label, L"JC-19");
  EXPECT_EQ(dax.file.rowData[1].values[1], 35);

  fs::copy(root.Install() / "JAW.DAX", root.Data() / "JAW.DAX");
  std::vector<double> row;
  EXPECT_TRUE(DaxReadRowValues("JAW", 1, row));
  EXPECT_EQ(row, (std::vector<double>{19, 35, 8}));
}

}  // namespace
