// Result buffers handed out again after a release carry nothing of their
// previous use, and list building answers every code by its value kind.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "cad/ads.h"

namespace {

// A list whose every node holds something, so a reused node shows leftovers.
resbuf* BusyList() {
  // The coordinates and name are nonzero, so a reused node would show them if it were not cleared.
  const double p[3] = {1.5, -2.5, 3.5};
  const std::int64_t name[2] = {7, 9};
  // Every node holds a value: strings, a point, a real, integers and a name. The layer name is
  // longer than the other strings.
  return acutBuildList(RTDXF0, L"LINE", 8, L"LAYER-WITH-A-LONG-NAME", 10, p, 40, 2.25, 62, 5, 90, 123456, -1, name,
                       RTSTR, L"text", 0);
}

// Compares the whole value union with zeros byte by byte, so a leftover byte in any member fails,
// whatever the node's kind.
bool AllZero(const resbuf* rb) {
  // Sized from the union so it follows the union's layout; being static, the zeros are made once.
  static const unsigned char zero[sizeof rb->resval] = {};
  return std::memcmp(&rb->resval, zero, sizeof zero) == 0;
}

// In each of three rounds, 50 busy lists are released before new nodes are taken, so the new nodes
// can come from the released ones.
TEST(ResbufReuseTest, NodesTakenAfterAReleaseAreEmpty) {
  for (int round = 0; round < 3; ++round) {
    std::vector<resbuf*> lists;
    for (int i = 0; i < 50; ++i) lists.push_back(BusyList());
    for (resbuf* l : lists) acutRelRb(l);

    // These codes cover group codes and RT codes of non-string kinds, including RTLB and -3, which
    // carry no value. Each new node must keep its code, have no successor and hold an all-zero
    // value.
    for (int code : {10, 40, 62, 90, -1, RTPOINT, RTREAL, RTSHORT, RTLONG, RTENAME, RTLB, -3}) {
      resbuf* rb = acutNewRb(code);
      ASSERT_NE(rb, nullptr);
      EXPECT_EQ(rb->restype, code);
      EXPECT_EQ(rb->rbnext, nullptr) << code;
      EXPECT_TRUE(AllZero(rb)) << code;
      acutRelRb(rb);
    }
    // A string node always owns a string of its own, empty at first.
    for (int code : {1, 8, RTSTR, RTDXF0, 1000}) {
      resbuf* rb = acutNewRb(code);
      ASSERT_NE(rb, nullptr);
      EXPECT_EQ(rb->rbnext, nullptr) << code;
      ASSERT_NE(rb->resval.rstring, nullptr) << code;
      EXPECT_STREQ(rb->resval.rstring, L"") << code;
      acutRelRb(rb);
    }
  }
}

// 20000 one-node lists are chained by hand into one list, which a single call on the head
// releases; this is done twice.
TEST(ResbufReuseTest, ListsFarLongerThanWhatIsKeptBuildAndReleaseWhole) {
  for (int round = 0; round < 2; ++round) {
    resbuf* head = nullptr;
    // tail points at the link to fill next, starting with head itself, so the first node needs no
    // special case.
    resbuf** tail = &head;
    for (int i = 0; i < 20000; ++i) {
      *tail = i % 2 ? acutBuildList(RTSHORT, i, 0) : acutBuildList(RTSTR, L"node", 0);
      ASSERT_NE(*tail, nullptr);
      // Each built list has one node, so its rbnext link is where the next list goes.
      tail = &(*tail)->rbnext;
    }
    int n = 0;
    // n counts the nodes and also serves as the expected short at odd positions.
    for (const resbuf* rb = head; rb; rb = rb->rbnext, ++n) {
      if (n % 2)
        ASSERT_EQ(rb->resval.rint, n);
      else
        ASSERT_STREQ(rb->resval.rstring, L"node");
    }
    EXPECT_EQ(n, 20000);
    // One release on the head frees the entire chain.
    acutRelRb(head);
  }
}

// Each code with a value of its kind: the node holds the value, and a code
// without a known kind refuses the whole list.
TEST(ResbufReuseTest, BuildListReadsEachCodeByItsKind) {
  const double p[3] = {4.0, 5.0, 6.0};
  const std::int64_t name[2] = {3, 4};
  enum Kind { Str, Point, Real, Short, Long, Name, None, Unknown };
  struct Case {
    int code;
    Kind kind;
  };
  // Codes sit at or just past the edges of runs of one kind. For example, 10 and 18 are points but
  // 19 is refused, 60 and 79 are shorts but 80 is refused, and 100 and 105 are strings but 106 is
  // refused. RTRESBUF, RTNORM and 5011 have no kind.
  const Case cases[] = {
      {-5, Unknown},     {-4, Str},      {-3, None},       {-2, Name},     {-1, Name},      {0 + 1, Str},
      {9, Str},          {10, Point},    {18, Point},      {19, Unknown},  {38, Real},      {59, Real},
      {60, Short},       {79, Short},    {80, Unknown},    {90, Long},     {99, Long},      {100, Str},
      {105, Str},        {106, Unknown}, {210, Point},     {330, Name},    {369, Name},     {370, Short},
      {999, Str},        {1000, Str},    {1004, Unknown},  {1010, Point},  {1041, Real},    {1070, Short},
      {1071, Long},      {1072, Unknown}, {RTNONE, None},  {RTREAL, Real}, {RTPOINT, Point}, {RTSHORT, Short},
      {RTSTR, Str},      {RTENAME, Name}, {RTLONG, Long},  {RTLB, None},   {RTDXF0, Str},   {RTRESBUF, Unknown},
      {RTNORM, Unknown}, {5011, Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    resbuf* rb = nullptr;
    switch (c.kind) {
      case Str: rb = acutBuildList(c.code, L"abc", 0); break;
      case Point: rb = acutBuildList(c.code, p, 0); break;
      case Real: rb = acutBuildList(c.code, 2.5, 0); break;
      case Short: rb = acutBuildList(c.code, 12, 0); break;
      case Long: rb = acutBuildList(c.code, 70000, 0); break;
      case Name: rb = acutBuildList(c.code, name, 0); break;
      case None: rb = acutBuildList(c.code, 0); break;
      // An unknown code gets an int argument, and the call must return null whatever follows the
      // code.
      case Unknown: rb = acutBuildList(c.code, 1, 0); break;
    }
    if (c.kind == Unknown) {
      EXPECT_EQ(rb, nullptr);
      continue;
    }
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->restype, c.code);
    EXPECT_EQ(rb->rbnext, nullptr);
    switch (c.kind) {
      case Str: EXPECT_STREQ(rb->resval.rstring, L"abc"); break;
      case Point:
        EXPECT_EQ(rb->resval.rpoint[0], 4.0);
        EXPECT_EQ(rb->resval.rpoint[2], 6.0);
        break;
      case Real: EXPECT_EQ(rb->resval.rreal, 2.5); break;
      case Short: EXPECT_EQ(rb->resval.rint, 12); break;
      case Long: EXPECT_EQ(rb->resval.rlong, 70000); break;
      case Name:
        EXPECT_EQ(rb->resval.rlname[0], 3);
        EXPECT_EQ(rb->resval.rlname[1], 4);
        break;
      // Codes without a value (-3, RTNONE and RTLB) leave the whole value zero.
      default: EXPECT_TRUE(AllZero(rb)); break;
    }
    acutRelRb(rb);
  }
}

}  // namespace
