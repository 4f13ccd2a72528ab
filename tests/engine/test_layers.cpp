// Layer kinds, the answers of the layer command and the layers set_layer
// creates.
#include <cstring>
#include <filesystem>

#include "cad/aced.h"
#include "engine/drawsettings.h"
#include "engine/layers.h"
#include "win/usertext.h"
#include "test_dax_support.h"
#include "test_prim_support.h"

using namespace primtest;

namespace {

// The defaults describe a layer that was not found.
struct LayerInfo {
  bool exists = false;
  int colour = 0;
  std::wstring linetype;
};

// Walks the chain the table search returns, taking group 62 as the colour and group 6 as the
// linetype, and frees the chain with acutRelRb.
LayerInfo ReadLayer(const std::wstring& name) {
  LayerInfo info;
  resbuf* rb = acdbTblSearch(L"LAYER", name.c_str(), 0);
  if (!rb) return info;
  info.exists = true;
  for (const resbuf* p = rb; p; p = p->rbnext) {
    if (p->restype == 62) info.colour = p->resval.rint;
    if (p->restype == 6 && p->resval.rstring) info.linetype = p->resval.rstring;
  }
  acutRelRb(rb);
  return info;
}

// Answers "?" when the variable cannot be read as a text, so comparisons with real layer names
// fail. The copied string is freed after it is taken.
std::wstring CurrentLayer() {
  resbuf rb{};
  if (acedGetVar(L"CLAYER", &rb) != RTNORM || rb.restype != RTSTR) return L"?";
  std::wstring s = rb.resval.rstring;
  acutDelString(rb.resval.rstring);
  return s;
}

int CmdEcho() {
  resbuf rb{};
  acedGetVar(L"CMDECHO", &rb);
  return rb.resval.rint;
}

// CMDECHO is a short system variable, so the value goes in as RTSHORT.
void SetCmdEcho(int v) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(v);
  acedSetVar(L"CMDECHO", &rb);
}

using Layers = DrawingTest;

TEST_F(Layers, KindsToNames) {
  std::wcscpy(DrawLayers[3].name, L"PARTS");  // the bill-of-materials name never follows the table
  // Kinds -1 to 3 map to layer 0, CENTER, THIN, HIDDEN and BOM. Kinds 4 and -2 give an empty name
  // and each prints a type error.
  const std::pair<int, const wchar_t*> cases[] = {{-1, L"0"}, {0, L"CENTER"}, {1, L"THIN"},
                                                  {2, L"HIDDEN"}, {3, L"BOM"}, {4, L""}, {-2, L""}};
  for (const auto& [kind, name] : cases) EXPECT_EQ(std::wstring(ConvLayerName(kind)), name) << kind;
  EXPECT_NE(win::CommandLineText().find(L"\nDrawEx::ConvLayerName: Type Error [4]"), std::wstring::npos);
  EXPECT_NE(win::CommandLineText().find(L"\nDrawEx::ConvLayerName: Type Error [-2]"), std::wstring::npos);
  // DrawLayers is shared, so its row is put back for the tests that follow.
  std::wcscpy(DrawLayers[3].name, L"BOM");
}

TEST_F(Layers, SymbolNames) {
  // Wildcard, separator, quote and control characters are refused, and so is a trailing space,
  // while a leading space and Hangul are accepted.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"CENTER", true}, {L"Part lines 2", true}, {L"중심선", true}, {L"", false},  {L"A*", false},
      {L"A?B", false},   {L"A,B", false},        {L"A|B", false},  {L"A<B", false}, {L"A/B", false},
      {L"A\\B", false},  {L"A:B", false},        {L"A;B", false},  {L"A=B", false}, {L"A`B", false},
      {L"A\"B", false},  {L"A\nB", false},       {L"A\x7f", false}, {L"A ", false},  {L" A", true},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(IsValidSymbolName(name), ok) << win::WideToUtf8(name);
  // 255 characters is the longest name accepted.
  EXPECT_FALSE(IsValidSymbolName(std::wstring(256, L'A')));
  EXPECT_TRUE(IsValidSymbolName(std::wstring(255, L'A')));
}

TEST_F(Layers, CommandAnswers) {
  using V = std::vector<std::wstring>;
  struct Case {
    const char* name;
    int colour;
    const wchar_t* linetype;
    const wchar_t* kept;
    V answers;
  };
  // A colour goes out only from 1 to 255, and a linetype only when it is non-empty. An empty kept
  // layer sets "0", and the final empty answer ends the command.
  const Case cases[] = {
      {"colour and linetype", 1, L"CENTER", L"WALLS",
       {L"LAYER", L"Make", L"C", L"Color", L"1", L"C", L"Ltype", L"CENTER", L"C", L"Set", L"WALLS", L""}},
      {"colour 0 is not sent", 0, L"HIDDEN", L"0",
       {L"LAYER", L"Make", L"C", L"Ltype", L"HIDDEN", L"C", L"Set", L"0", L""}},
      {"colour 256 is not sent", 256, L"", L"0", {L"LAYER", L"Make", L"C", L"Set", L"0", L""}},
      {"colour 255 is sent", 255, L"", L"0", {L"LAYER", L"Make", L"C", L"Color", L"255", L"C", L"Set", L"0", L""}},
      {"no linetype", 3, L"", L"0", {L"LAYER", L"Make", L"C", L"Color", L"3", L"C", L"Set", L"0", L""}},
      {"no kept layer sets 0", -4, L"", L"", {L"LAYER", L"Make", L"C", L"Set", L"0", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeLayerAnswers(L"C", c.colour, c.linetype, c.kept), c.answers);
  }
}

TEST_F(Layers, SetLayerCreatesTheRowsItsFlagsName) {
  struct Case {
    const char* name;
    int flags;
    int centreLines;
    std::vector<const wchar_t*> made;
    std::vector<const wchar_t*> notMade;
  };
  // BOM is always made and CENTER only with centre lines on. Flags 1 add HIDDEN, and flags 3 with
  // centre lines make all four.
  const Case cases[] = {
      {"bill of materials only", 0, 0, {L"BOM"}, {L"CENTER", L"THIN", L"HIDDEN"}},
      {"with centre lines", 0, 1, {L"BOM", L"CENTER"}, {L"THIN", L"HIDDEN"}},
      {"hidden", 1, 0, {L"BOM", L"HIDDEN"}, {L"CENTER", L"THIN"}},
      {"all", 3, 1, {L"BOM", L"CENTER", L"THIN", L"HIDDEN"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh drawing for each case, so layers from the previous case do not count as made.
    TearDown();
    SetUp();
    DrawOptions.centerLine = c.centreLines;
    LuaDrawEx d = InWorld();
    d.set_layer(c.flags);
    for (const wchar_t* n : c.made) EXPECT_TRUE(ReadLayer(n).exists) << win::WideToUtf8(n);
    for (const wchar_t* n : c.notMade) EXPECT_FALSE(ReadLayer(n).exists) << win::WideToUtf8(n);
  }
}

TEST_F(Layers, MadeLayersKeepTheCurrentLayerAndEcho) {
  LuaDrawEx d = InWorld();
  ASSERT_EQ(d.MakeLayer(L"WALLS", 4, L"Continuous"), 1);
  ASSERT_EQ(d.SetCurrentLayer(L"WALLS"), RTNORM);
  SetCmdEcho(1);
  // set_layer makes its layers but leaves the current layer and CMDECHO as they were before the
  // call.
  d.set_layer(3);
  EXPECT_EQ(CurrentLayer(), L"WALLS");
  EXPECT_EQ(CmdEcho(), 1);
  const LayerInfo thin = ReadLayer(L"THIN");
  EXPECT_EQ(thin.colour, 3);
  EXPECT_EQ(thin.linetype, L"Continuous");
  EXPECT_EQ(ReadLayer(L"BOM").colour, 6);
}

TEST_F(Layers, ExistingLayersAreLeftAlone) {
  LuaDrawEx d = InWorld();
  // THIN already exists with colour 5, and set_layer must not change its colour to the default 3.
  ASSERT_EQ(d.MakeLayer(L"THIN", 5, L""), 1);
  d.set_layer(2);
  EXPECT_EQ(ReadLayer(L"THIN").colour, 5);
}

TEST_F(Layers, BadLayerTableEntriesNeverBecomeAnswers) {
  struct Case {
    const char* name;
    const wchar_t* layer;
    int colour;
    const wchar_t* linetype;
    bool made;
    int colourAfter;
    std::wstring message;
  };
  using win::UserText::kLinetypeNotUsed;
  // Refused names return 0 and make nothing. The "%s%n" case shows the name printed as written. A
  // colour of 300 still makes the layer, with colour 7. An unusable linetype leaves the layer on
  // Continuous and prints the not-used text.
  const Case cases[] = {
      {"empty name", L"", 1, L"", false, 0, L"\nDrawEx::MakeLayer: 도면층 이름이 비어 있습니다"},
      {"wildcard name", L"LINES*", 1, L"", false, 0, L"\nDrawEx::MakeLayer: 쓸 수 없는 도면층 이름입니다 [LINES*]"},
      {"refused name holding a format", L"A*%s%n", 1, L"", false, 0, L"도면층 이름입니다 [A*%s%n]"},
      {"colour out of range", L"LINES", 300, L"", true, 7, L"색 300은(는) 쓰지 않습니다"},
      {"bad linetype left out", L"LINES", 2, L"DASH*", true, 2,
       L"\n" + win::Text(kLinetypeNotUsed, {L"\"DASH*\"", L"\"LINES\""})},
      {"linetype the drawing cannot load", L"LINES", 2, L"NO_SUCH_TYPE", true, 2,
       L"\n" + win::Text(kLinetypeNotUsed, {L"\"NO_SUCH_TYPE\"", L"\"LINES\""})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    LuaDrawEx d = InWorld();
    EXPECT_EQ(d.MakeLayer(c.layer, c.colour, c.linetype), c.made ? 1 : 0);
    EXPECT_NE(win::CommandLineText().find(c.message), std::wstring::npos) << win::WideToUtf8(win::CommandLineText());
    EXPECT_EQ(CurrentLayer(), L"0");
    if (c.made) {
      const LayerInfo info = ReadLayer(c.layer);
      EXPECT_TRUE(info.exists);
      EXPECT_EQ(info.colour, c.colourAfter);
      EXPECT_EQ(info.linetype, L"Continuous");
    } else if (*c.layer) {
      EXPECT_FALSE(ReadLayer(c.layer).exists);
    }
  }
}

TEST_F(Layers, MissingLinetypesAreLoadedFromTheLinetypeFileFirst) {
  // The linetype file on the support path defines CENTER but not HIDDEN.
  daxtest::MachineRoot root;
  std::filesystem::create_directories(root.Install() / "SUPPORT");
  daxtest::MachineRoot::Write(root.Install() / "SUPPORT" / "ACAD.LIN",
                              ";; test linetypes\n*CENTER,Center ____ _ ____\nA,30,-5,5,-5\n");
  cad::SetSupportFolders({L"C:\\Pardovane\\2010\\SUPPORT"});
  // Its destructor clears the support folders however the test ends, including on a failed ASSERT.
  struct Restore {
    ~Restore() { cad::SetSupportFolders({}); }
  } restore;
  // Preconditions: neither the CENTER layer nor its linetype exists before set_layer runs.
  ASSERT_FALSE(ReadLayer(L"CENTER").exists);
  resbuf* none = acdbTblSearch(L"LTYPE", L"CENTER", 0);
  ASSERT_EQ(none, nullptr);

  DrawOptions.centerLine = 1;
  LuaDrawEx d = InWorld();
  d.set_layer(1);  // bill of materials, centre and hidden

  const LayerInfo centre = ReadLayer(L"CENTER");
  EXPECT_TRUE(centre.exists);
  EXPECT_EQ(centre.colour, 1);
  EXPECT_EQ(centre.linetype, L"CENTER");
  resbuf* loaded = acdbTblSearch(L"LTYPE", L"CENTER", 0);
  EXPECT_NE(loaded, nullptr);
  acutRelRb(loaded);
  // HIDDEN is nowhere to be loaded: the layer is made without it.
  const LayerInfo hidden = ReadLayer(L"HIDDEN");
  EXPECT_TRUE(hidden.exists);
  EXPECT_EQ(hidden.colour, 2);
  EXPECT_EQ(hidden.linetype, L"Continuous");
  const std::wstring printed = win::CommandLineText();
  // CENTER loaded from the file, so no message names it. HIDDEN's message names both the linetype
  // and the layer.
  EXPECT_EQ(printed.find(L"[CENTER]"), std::wstring::npos) << win::WideToUtf8(printed);
  EXPECT_NE(printed.find(L"\n" + win::Text(win::UserText::kLinetypeNotUsed, {L"\"HIDDEN\"", L"\"HIDDEN\""})),
            std::wstring::npos)
      << win::WideToUtf8(printed);
  EXPECT_EQ(CurrentLayer(), L"0");
}

// Names a drawing cannot hold take their row's default; one line names them
// all, control characters shown by their code.
TEST_F(Layers, RefusedLayerTableNamesTakeTheirRowsDefault) {
  LayerTable rows;
  // Rows start from the defaults, so each refused name has a default to fall back on.
  InitLayerTable(rows);
  std::wcscpy(rows[0].name, L"AXIS");
  std::wcscpy(rows[1].name, L"T\x1b[2J");
  std::wcscpy(rows[2].name, L"");
  std::wcscpy(rows[3].name, L"B?M");
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english);
    win::SetUserTextEnglish(english);
    win::CommandLineClear();
    LayerTable kept;
    CopyLayerTable(rows, kept);
    // Row 0's "AXIS" is kept, and the three refused names take THIN, HIDDEN and BOM. Colour and
    // linetype stay as they were. One line lists all three, with the escape character written as
    // \x1B.
    KeepDrawableLayerNames(kept);
    EXPECT_EQ(std::wstring(kept[0].name), L"AXIS");
    EXPECT_EQ(std::wstring(kept[1].name), L"THIN");
    EXPECT_EQ(std::wstring(kept[2].name), L"HIDDEN");
    EXPECT_EQ(std::wstring(kept[3].name), L"BOM");
    EXPECT_EQ(kept[1].colour, rows[1].colour);
    EXPECT_EQ(std::wstring(kept[2].linetype), rows[2].linetype);
    EXPECT_EQ(win::CommandLineText(),
              L"\n" + win::TextIn(english, win::UserText::kLayerNamesReplaced,
                                  {L"\"T\\x1B[2J\" \u2192 THIN, \"\" \u2192 HIDDEN, \"B?M\" \u2192 BOM"}));
  }
  // Puts the language back to Korean, which the other tests expect.
  win::SetUserTextEnglish(false);
}

TEST_F(Layers, SetCurrentLayerRefusesEmptyNames) {
  LuaDrawEx d = InWorld();
  // An empty name is refused, and the current layer stays 0.
  EXPECT_NE(d.SetCurrentLayer(L""), RTNORM);
  EXPECT_EQ(CurrentLayer(), L"0");
}

TEST_F(Layers, RegisterAppIdOnce) {
  LuaDrawEx d = InWorld();
  // The first registration answers 1 and a repeat answers 0, while the id stays in the APPID
  // table.
  EXPECT_EQ(d.RegisterAppId(L"PDVSPECDATA"), 1);
  EXPECT_EQ(d.RegisterAppId(L"PDVSPECDATA"), 0);
  resbuf* rb = acdbTblSearch(L"APPID", L"PDVSPECDATA", 0);
  EXPECT_NE(rb, nullptr);
  acutRelRb(rb);
}

}  // namespace
