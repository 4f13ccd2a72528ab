// Walking entities in creation order past erased records: the live index
// behind acdbEntLast / acdbEntNext, and the walks themselves after erasing,
// restoring, undoing and redefining.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../../../platform/cad/src/db_model.h"
#include "cad_test_util.h"
#include "case_names.h"

namespace {

using cad::LiveSet;
using namespace cadtest;

// --- the index against a plain vector of flags -----------------------------------------

struct LiveCase {
  const char* name;
  std::size_t size;       // final number of positions
  std::size_t growStep;   // positions added at a time (bits set in between)
  unsigned everyNth;      // every n-th position made live while growing
};

const LiveCase kLiveCases[] = {
    {"one", 1, 1, 1},
    {"word_edge", 64, 1, 3},
    {"past_one_word", 65, 1, 64},
    {"two_levels_full", 4096, 7, 1},
    {"third_level_added_over_live_bits", 4097, 4096, 4096},
    {"sparse_three_levels", 300000, 1000, 9973},
    {"all_dead", 5000, 100, 0},
};

void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

class LiveSetTest : public ::testing::TestWithParam<LiveCase> {
 protected:
  void Expect(const LiveSet& live, const std::vector<bool>& model, const std::string& when) {
    const std::size_t n = model.size();
    ASSERT_EQ(live.size(), n);
    // Next live at or after i and last live at or before i, by brute force.
    std::vector<std::size_t> next(n + 1, LiveSet::npos), prev(n, LiveSet::npos);
    for (std::size_t i = n; i-- > 0;) next[i] = model[i] ? i : next[i + 1];
    for (std::size_t i = 0; i < n; ++i) prev[i] = model[i] ? i : (i ? prev[i - 1] : LiveSet::npos);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(live.Test(i), model[i]) << when << " at " << i;
      ASSERT_EQ(live.NextFrom(i), next[i]) << when << " next from " << i;
      ASSERT_EQ(live.PrevFrom(i), prev[i]) << when << " previous from " << i;
    }
    EXPECT_EQ(live.NextFrom(n), LiveSet::npos) << when;
    EXPECT_EQ(live.PrevFrom(LiveSet::npos), n ? prev[n - 1] : LiveSet::npos) << when;
  }
};

TEST_P(LiveSetTest, AnswersAsAFlagPerPosition) {
  const LiveCase& c = GetParam();
  LiveSet live;
  std::vector<bool> model;
  // Grow as a block list grows, with live entities among the new ones.
  while (model.size() < c.size) {
    const std::size_t to = std::min(c.size, model.size() + c.growStep);
    const std::size_t from = model.size();
    live.Resize(to);
    model.resize(to, false);
    for (std::size_t i = from; i < to; ++i)
      if (c.everyNth && i % c.everyNth == 0) {
        live.Set(i, true);
        model[i] = true;
      }
  }
  Expect(live, model, "grown");

  // Erase and restore in a fixed pseudo-random order, the way redraws and
  // undo do, checking after each round.
  std::uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % c.size;
  };
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < c.size / 2 + 1; ++k) {
      const std::size_t i = rnd();
      const bool on = (round % 2 == 0) ? !model[i] : false;
      live.Set(i, on);
      model[i] = on;
    }
    Expect(live, model, "round " + std::to_string(round));
  }
  // Setting a position twice and clearing a clear one change nothing.
  live.Set(0, true);
  live.Set(0, true);
  model[0] = true;
  if (c.size > 1) {
    live.Set(c.size - 1, false);
    live.Set(c.size - 1, false);
    model[c.size - 1] = false;
  }
  Expect(live, model, "repeated");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LiveSetTest, ::testing::ValuesIn(kLiveCases),
                         qwtest::CaseName());

// --- walks through the host API -------------------------------------------------------------

const double P0[3] = {0, 0, 0};
std::int64_t g_drawing = 0;  // the second half of the names made here

std::vector<std::int64_t> Walk() {
  std::vector<std::int64_t> handles;
  ads_name cur = {0, 0}, next;
  while (acdbEntNext(cur, next) == RTNORM) {
    handles.push_back(next[0]);
    ads_name_set(next, cur);
  }
  return handles;
}

std::vector<std::int64_t> MakeLines(int n) {
  std::vector<std::int64_t> made;
  for (int i = 0; i < n; ++i) {
    const double p1[3] = {static_cast<double>(i), 1, 0};
    ads_name e;
    resbuf* list = acutBuildList(RTDXF0, L"LINE", 10, P0, 11, p1, 0);
    EXPECT_EQ(acdbEntMakeX(list, e), RTNORM);
    acutRelRb(list);
    made.push_back(e[0]);
    g_drawing = e[1];
  }
  return made;
}

void Del(std::int64_t handle) {
  ads_name e = {handle, g_drawing};
  ASSERT_EQ(acdbEntDel(e), RTNORM);
}

using WalkTest = CadTest;

// Runs of erased records of every length, the first and last entities among
// them; the walk and the last entity see only the live ones, and a restored
// entity comes back at its own place.
TEST_F(WalkTest, SkipsErasedRecordsAndFindsRestoredOnes) {
  const std::vector<std::int64_t> all = MakeLines(5000);
  std::vector<std::int64_t> keep;
  for (std::size_t i : {1, 64, 65, 4095, 4998}) keep.push_back(all[i]);
  for (std::int64_t h : all)
    if (std::find(keep.begin(), keep.end(), h) == keep.end()) Del(h);
  EXPECT_EQ(Walk(), keep);
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  EXPECT_EQ(last[0], all[4998]);

  // The walk goes on from an erased entity to the next live one.
  ads_name from = {all[100], g_drawing}, next;
  ASSERT_EQ(acdbEntNext(from, next), RTNORM);
  EXPECT_EQ(next[0], all[4095]);

  // Deleting an erased entity brings it back where it was.
  Del(all[4999]);
  Del(all[0]);
  std::vector<std::int64_t> expect = keep;
  expect.insert(expect.begin(), all[0]);
  expect.push_back(all[4999]);
  EXPECT_EQ(Walk(), expect);
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  EXPECT_EQ(last[0], all[4999]);

  // Nothing live: no last entity, no first one.
  for (std::int64_t h : expect) Del(h);
  ads_name none;
  EXPECT_EQ(acdbEntLast(none), RTERROR);
  ads_name nil = {0, 0};
  EXPECT_EQ(acdbEntNext(nil, none), RTERROR);
  EXPECT_EQ(EntityCount(), 0);
}

// Entities made and erased inside an undo group, as a preview redrawn many
// times: one U takes them all away and the walk sees the drawing as before.
TEST_F(WalkTest, UndoOfAGroupLeavesTheWalkAsBefore) {
  const std::vector<std::int64_t> before = MakeLines(3);
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"_.UNDO", RTSTR, L"_CONTROL", RTSTR, L"_ALL", 0)), RTNORM);
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"_.UNDO", RTSTR, L"_GROUP", 0)), RTNORM);
  std::vector<std::int64_t> preview;
  for (int redraw = 0; redraw < 50; ++redraw) {
    for (std::int64_t h : preview) Del(h);
    preview = MakeLines(20);
  }
  std::vector<std::int64_t> expect = before;
  expect.insert(expect.end(), preview.begin(), preview.end());
  EXPECT_EQ(Walk(), expect);
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"_.UNDO", RTSTR, L"_END", 0)), RTNORM);
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"_.UNDO", RTSTR, L"1", 0)), RTNORM);
  EXPECT_EQ(Walk(), before);
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  EXPECT_EQ(last[0], before.back());
}

// The first entity of a block definition, by the table search, and the walk
// through it: after a new definition it is the new contents, after undoing
// that the old ones again.
std::vector<std::int64_t> BlockWalk(const wchar_t* name) {
  std::vector<std::int64_t> handles;
  resbuf* rec = acdbTblSearch(L"BLOCK", name, 0);
  if (!rec) return handles;
  ads_name cur = {0, 0};
  for (resbuf* rb = rec; rb; rb = rb->rbnext)
    if (rb->restype == -2) ads_name_set(rb->resval.rlname, cur);
  acutRelRb(rec);
  if (ads_name_nil(cur)) return handles;
  handles.push_back(cur[0]);
  ads_name next;
  while (acdbEntNext(cur, next) == RTNORM) {
    handles.push_back(next[0]);
    ads_name_set(next, cur);
  }
  return handles;
}

void DefineBlock(int circles) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"PART", 70, 0, 10, P0, 0)), RTNORM);
  for (int i = 0; i < circles; ++i)
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, 1.0 + i, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
}

TEST_F(WalkTest, BlockContentsWalkAfterRedefinitionAndUndo) {
  DefineBlock(3);
  const std::vector<std::int64_t> first = BlockWalk(L"PART");
  ASSERT_EQ(first.size(), 3u);
  DefineBlock(2);
  const std::vector<std::int64_t> second = BlockWalk(L"PART");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second.front(), first.front());
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"_.U", 0)), RTNORM);
  EXPECT_EQ(BlockWalk(L"PART"), first);
  EXPECT_TRUE(Walk().empty()) << "block contents are not model space";
}

}  // namespace

namespace {

// The handle group of the listed entity is its handle in upper-case hex,
// across the lengths handles grow through.
TEST_F(WalkTest, EntGetGivesTheHandleInHex) {
  const std::vector<std::int64_t> made = MakeLines(300);
  for (std::int64_t h : made) {
    ads_name e = {h, g_drawing};
    resbuf* list = acdbEntGet(e);
    ASSERT_NE(list, nullptr);
    std::wstring handle;
    for (resbuf* rb = list; rb; rb = rb->rbnext)
      if (rb->restype == 5) handle = rb->resval.rstring;
    acutRelRb(list);
    wchar_t expect[32];
    std::swprintf(expect, 32, L"%llX", static_cast<unsigned long long>(h));
    EXPECT_EQ(handle, expect);
  }
}

}  // namespace
