// The bill-of-materials balloon: the block made on first use, references
// with their attributes filled from the script's table, inserted where the
// part point lands in any UCS, and a half-made definition thrown away.
#include <lua.hpp>

#include "engine/bmblock.h"
#include "engine/script.h"
#include "scriptbind/lua_ex.h"
#include "test_prim_support.h"

using namespace primtest;

namespace {

std::wstring Text(const Groups& g, int code) {
  for (const Group& x : g)
    if (x.code == code) return std::get<std::wstring>(x.value);
  return L"<none>";
}

double Number(const Groups& g, int code) {
  for (const Group& x : g)
    if (x.code == code) return std::get<double>(x.value);
  return -999;
}

// The entities of a block definition, in order.
std::vector<Groups> BlockEntities(const wchar_t* name) {
  std::vector<Groups> out;
  resbuf* rec = acdbTblSearch(L"BLOCK", name, 0);
  if (!rec) return out;
  ads_name e = {0, 0};
  bool has = false;
  for (resbuf* r = rec; r; r = r->rbnext)
    if (r->restype == -2) ads_name_set(r->resval.rlname, e), has = true;
  acutRelRb(rec);
  ads_name next;
  for (int rc = has ? RTNORM : RTERROR; rc == RTNORM; rc = acdbEntNext(e, next), ads_name_set(next, e)) {
    resbuf* list = acdbEntGet(e);
    out.push_back(ToGroups(list));
    acutRelRb(list);
  }
  return out;
}

class Balloon : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ASSERT_NE(host.L, nullptr);
  }
  // A table of texts on the state's stack.
  lua_ex::table_handle Texts(std::initializer_list<std::pair<const char*, const char*>> fields) {
    lua_ex::table_handle t(host.L);
    for (const auto& f : fields) t.SetField(f.first, f.second);
    return t;
  }
  CPdvScript host;
};

TEST_F(Balloon, TheFirstBalloonDefinesTheBlockLaterOnesOnlyInsertIt) {
  LuaDrawEx d = InWorld();
  d.set_layer(3);
  d.SetCurrentLayer(L"HIDDEN");
  resbuf echo{};
  echo.restype = RTSHORT;
  echo.resval.rint = 1;
  acedSetVar(L"CMDECHO", &echo);

  EntityLog log;
  d.put_bm(LuaPoint(2, 3, 0, 0),
           Texts({{"NAME", "HC-25-8-10"}, {"ENAME", "Helical Coupling"}, {"SPEC", "HC-25"}, {"BM", "x"},
                  {"OTHER", "y"}}),
           1.0, 1.0);

  const std::vector<Groups> block = BlockEntities(L"PDVBM");
  ASSERT_EQ(block.size(), 6u);
  EXPECT_TRUE(HasGroups(block[0], {G(0, L"CIRCLE"), G(8, L"0"), G(62, 0.0), G(10, Vec{0, 0, 0}), G(40, 0.5)}));
  const wchar_t* tags[] = {L"BM", L"ENAME", L"NAME", L"REMARK", L"SPEC"};
  const double ys[] = {0, -2, -1, -4, -3};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Groups& a = block[i + 1];
    EXPECT_EQ(Text(a, 0), L"ATTDEF");
    EXPECT_EQ(Text(a, 2), tags[i]);
    EXPECT_EQ(Text(a, 1), i == 0 ? L"BM" : L"");
    EXPECT_EQ(Number(a, 70), i == 0 ? 10.0 : 9.0);  // preset, + constant or + invisible
    EXPECT_TRUE(HasGroups(a, {G(10, Vec{0, ys[i], 0}), G(40, 0.5)}));
  }

  // One reference on the bill-of-materials layer with the four variable
  // attributes filled from the table; BM and OTHER have no attribute here.
  const std::vector<Groups> made = log.Since();
  ASSERT_EQ(made.size(), 6u);
  EXPECT_TRUE(HasGroups(made[0], {G(0, L"INSERT"), G(8, L"BOM"), G(2, L"PDVBM"), G(10, Vec{2, 3, 0}), G(66, 1.0)}));
  const std::pair<const wchar_t*, const wchar_t*> values[] = {
      {L"ENAME", L"Helical Coupling"}, {L"NAME", L"HC-25-8-10"}, {L"REMARK", L""}, {L"SPEC", L"HC-25"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(made[i + 1], 0), L"ATTRIB");
    EXPECT_EQ(Text(made[i + 1], 2), values[i].first);
    EXPECT_EQ(Text(made[i + 1], 1), values[i].second);
    EXPECT_EQ(Text(made[i + 1], 8), L"BOM");
  }
  EXPECT_EQ(Text(made[5], 0), L"SEQEND");

  // The layer and the command echo are as they were.
  resbuf rb{};
  acedGetVar(L"CLAYER", &rb);
  EXPECT_STREQ(rb.resval.rstring, L"HIDDEN");
  acutDelString(rb.resval.rstring);
  acedGetVar(L"CMDECHO", &rb);
  EXPECT_EQ(rb.resval.rint, 1);

  // A second balloon: one more reference, the block as it was.
  log.Mark();
  d.put_bm(LuaPoint(9, 9, 0, 0), Texts({{"NAME", "only the name"}}), 2.0, 3.0);
  EXPECT_EQ(BlockEntities(L"PDVBM").size(), 6u);
  // (The mark is the last reference, whose attributes come after it.)
  std::vector<Groups> second = log.Since();
  ASSERT_EQ(second.size(), 11u);
  second.erase(second.begin(), second.begin() + 5);
  EXPECT_TRUE(HasGroups(second[0], {G(10, Vec{9, 9, 0}), G(41, 2.0), G(42, 3.0)}));
  EXPECT_EQ(Text(second[1], 1), L"");  // ENAME
  EXPECT_EQ(Text(second[2], 1), L"only the name");
  EXPECT_EQ(Text(second[4], 1), L"");  // SPEC
}

// The balloon lands on the part point in any UCS: the command gets the
// point in the UCS, the reference holds it in its entity coordinates.
TEST_F(Balloon, TheReferenceLandsOnThePartPointInEveryFrame) {
  for (const Frame& f : Frames()) {
    for (bool mirror : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (mirror ? " mirrored" : ""));
      LuaDrawEx d = InFrame(f);
      d.set_layer(3);
      DrawOptions.mirror = mirror ? 1 : 0;
      EntityLog log;
      d.put_bm(LuaPoint(2, 3, 5, 0), Texts({{"NAME", "n"}}), 1.0, 1.0);
      const std::vector<Groups> made = log.Since();
      ASSERT_GE(made.size(), 6u);
      EXPECT_TRUE(HasGroups(made[made.size() - 6], {G(0, L"INSERT"), G(10, f.E(mirror ? -2 : 2, 3)), G(210, f.Z())}, 1e-9));
    }
  }
}

// A definition that the drawing refuses half-way leaves nothing behind: no
// block, no definition piece loose in model space, nothing pending that
// would swallow the next entity.
TEST_F(Balloon, AHalfMadeDefinitionIsThrownAway) {
  // A tag with a space: the drawing refuses its attribute definition after
  // it took the block's start and its circle.
  struct BadTag : PDVBM::CBMBlock {
    BadTag() { Init(); }
    void Init() override {
      CBMBlock::Init();
      items.push_back({L"BAD TAG", L""});
    }
  };
  LuaDrawEx d = InWorld();
  EntityLog log;
  BadTag bad;
  EXPECT_FALSE(bad.Define());
  EXPECT_EQ(acdbTblSearch(L"BLOCK", L"PDVBM", 0), nullptr);
  d.put_line(LuaPoint(0, 0, 0, 0), LuaPoint(1, 0, 0, 0));
  const std::vector<Groups> made = log.Since();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Text(made[0], 0), L"LINE");
}

}  // namespace
