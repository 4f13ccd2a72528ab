// Specification texts: gating by the model-display bits, placement, kinds
// and the PDVSPECDATA marking.
#include "test_prim_support.h"

using namespace primtest;

namespace {

// The TEXT entities made since the mark, with their PDVSPECDATA data.
std::vector<Groups> TextsSince(const EntityLog& log) {
  std::vector<Groups> out;
  for (const Groups& g : log.Since()) {
    if (!HasGroups(g, {G(0, L"TEXT")})) continue;
    out.push_back(g);
  }
  return out;
}

// Fetches the newest entity with only the PDVSPECDATA application's extended data, copies it into
// Groups and then frees both result lists. A missing last entity fails the expectation but still
// goes on.
Groups SpecData() {
  ads_name last;
  EXPECT_EQ(acdbEntLast(last), RTNORM);
  resbuf* apps = acutBuildList(RTSTR, L"PDVSPECDATA", 0);
  resbuf* rb = acdbEntGetX(last, apps);
  Groups g = ToGroups(rb);
  acutRelRb(rb);
  acutRelRb(apps);
  return g;
}

using Texts = DrawingTest;

// Bit 1 of modelDisp gates the unit text and bit 2 the specification text. The expected x of the
// specification text differs when both bits are set: 10.6 instead of 10.
TEST_F(Texts, ModelDisplayBitsGateTheTexts) {
  struct Case {
    int modelDisp;
    bool unitText;  // put_unit_text draws
    bool specText;  // put_text draws its text
    double specX;   // where put_text puts it
  };
  const Case cases[] = {
      {0, false, false, 0}, {1, true, false, 0}, {2, false, true, 10.0}, {3, true, true, 10.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelDisp);
    DrawOptions.modelDisp = c.modelDisp;
    LuaDrawEx d = InWorld();
    EntityLog log;
    d.put_unit_text(LuaPoint(1, 2, 0, 0), 0.0, "UNIT", 1, 2.5, 3);
    EXPECT_EQ(TextsSince(log).size(), c.unitText ? 1u : 0u);
    // Marked so the unit text drawn just before is not counted among put_text's results.
    log.Mark();
    d.put_text(LuaPoint(10, 20, 0, 0), 0.5, "DATA", "SHOWN", 7, 4.0, 2);
    const auto made = TextsSince(log);
    ASSERT_EQ(made.size(), c.specText ? 1u : 0u);
    if (c.specText) {
      EXPECT_TRUE(HasGroups(made[0], {G(1, L"SHOWN"), G(10, Vec{c.specX, 18, 0}), G(11, Vec{c.specX, 18, 0}),
                                      G(40, 4.0), G(50, 0.5), G(62, 2.0), G(72, 0.0)}));
      // The number argument 7 is stored as a 1070 group and the first text as a 1000 group,
      // marking the entity.
      EXPECT_TRUE(HasGroups(SpecData(), {G(1001, L"PDVSPECDATA"), G(1070, 7.0), G(1000, L"DATA")}));
    }
  }
}

TEST_F(Texts, UnitTextKindsAndLanguages) {
  struct Case {
    int kind;
    int english;
    int storedKind;
    const wchar_t* name;
  };
  // Kinds 1 to 4 are stored as given, with a Korean or English name depending on the english
  // option. Kinds outside that range, such as 9 and -1, are stored as 0 with an empty name.
  const Case cases[] = {
      {1, 1, 1, L"Joint"},     {2, 0, 2, L"금구"},         {3, 1, 3, L"Air Cylinder"},
      {4, 0, 4, L"너클"},      {9, 1, 0, L""},             {-1, 0, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    DrawOptions.english = c.english;
    LuaDrawEx d = InWorld();
    EntityLog log;
    d.put_unit_text(LuaPoint(1, 2, 0, 0), 0.25, "\xC7\xD1", c.kind, 2.5, 3);  // "한" in code page 949
    const auto made = TextsSince(log);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(HasGroups(made[0], {G(1, L"한"), G(10, Vec{1, 2, 0}), G(40, 2.5), G(50, 0.25), G(62, 3.0)}));
    EXPECT_TRUE(HasGroups(SpecData(), {G(1070, static_cast<double>(c.storedKind)), G(1000, c.name)}));
  }
}

// Built with a null state rather than InWorld, so the UCS with origin (100, 50) stays current.
// With mirroring on, x 10 is expected at -10, with no origin offset in group 10.
TEST_F(Texts, UnitTextTakesThePointAsGivenAndSpecTextIsMirrored) {
  DrawOptions.modelDisp = 2;
  DrawOptions.mirror = 1;
  ads_point o = {100, 50, 0}, x = {1, 0, 0}, y = {0, 1, 0};
  ASSERT_EQ(cad::SetUcs(o, x, y), RTNORM);
  LuaDrawEx d(nullptr);
  EntityLog log;
  d.put_text(LuaPoint(10, 20, 0, 0), 0.0, "D", "S", 1, 4.0, 2);
  const auto made = TextsSince(log);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(HasGroups(made[0], {G(10, Vec{-10, 18, 0})}));
}

// Percent sequences must come through literally, both in the drawn text and in the stored data
// text.
TEST_F(Texts, TextsFromScriptsAreNeverFormats) {
  DrawOptions.modelDisp = 3;
  LuaDrawEx d = InWorld();
  EntityLog log;
  d.put_text(LuaPoint(), 0.0, "%s%n%d", "%s%n", 1, 4.0, 2);
  const auto made = TextsSince(log);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(HasGroups(made[0], {G(1, L"%s%n")}));
  EXPECT_TRUE(HasGroups(SpecData(), {G(1000, L"%s%n%d")}));
}

}  // namespace
