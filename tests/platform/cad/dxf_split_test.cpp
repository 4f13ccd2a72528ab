// A DXF save formats long entity lists in chunks on worker threads: the
// text must be the same byte for byte as one thread formatting it all, the
// header extents included, however the lists are split; a refused buffer
// stops the save; a small drawing is written without starting a thread.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../platform/cad/src/db_model.h"
#include "../../../platform/cad/src/dxf_write.h"
#include "cad/dbobjects.h"
#include "cad_test_util.h"
#include "case_names.h"
#include "support/files.h"

namespace cadtest {
namespace {

const double Z[3] = {0, 0, 1}, Tilted[3] = {0, -0.6, 0.8}, major[3] = {2, 0.5, 0};

// The text of a drawing as split formats it.
std::string Text(const cad::DbImpl& db, const cad::DxfSplit& split) {
  std::string text;
  EXPECT_TRUE(cad::WriteDxf(db, split, [&text](std::string_view part) {
    text.append(part);
    return true;
  }));
  return text;
}

cad::DxfSplit Split(std::size_t chunk, int workers) {
  cad::DxfSplit s;
  s.chunk = chunk;
  s.workers = workers;
  return s;
}

// What one thread writes, formatting everything itself.
std::string OneThreadText(const cad::DbImpl& db) { return Text(db, Split(1, 0)); }

// "" when a and b are equal, else where they first differ and the text there.
std::string Difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(at) + ":\n" + a.substr(from, 160) + "\n----\n" + b.substr(from, 160);
}

bool SameBits(const cad::Vec3& a, const cad::Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The threads of this process.
std::size_t ThreadCount() {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) n += entry.exists() ? 1 : 0;
  return n;
}

class DxfSplitTest : public CadTest {
 protected:
  void TearDown() override {
    std::remove(path_.c_str());
    CadTest::TearDown();
  }
  const cad::DbImpl& Impl() { return db_->impl(); }

  // The entity made last, its name given.
  static cad::Entity& Last(ads_name e) {
    EXPECT_EQ(acdbEntLast(e), RTNORM);
    cad::Entity* ent = cad::EntityOf(e);
    EXPECT_NE(ent, nullptr);
    return *ent;
  }

  // Over 3000 entities of every kind in model space, some erased, some in
  // groups, with attributed references, a block of 300 entities and one
  // inserted so large that none of its points is finite; a copy of every
  // tenth line, circle and text in paper space. Answers how many live
  // entities model space holds.
  int MakeVariedDrawing() {
    EXPECT_EQ(acdbRegApp(L"PDVSPECDATA"), RTNORM);
    const double o[3] = {0, 0, 0}, far1[3] = {1e10, 0, 0}, far2[3] = {2e10, 5, 0};
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"TAG", 70, 2, 10, o, 0)), RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, o, 40, 0.5, 0)), RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, o, 40, 0.5, 1, L"", 3, L"Name?", 2, L"NAME", 70, 0, 0)),
              RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"MANY", 10, o, 0)), RTNORM);
    for (int i = 0; i < 300; ++i) {
      const double a[3] = {i * 0.5, -i * 0.25, 0}, b[3] = {i * 0.5 + 1, 3, i * 0.125};
      EXPECT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0)), RTNORM);
    }
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"FAR", 10, o, 0)), RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, far1, 11, far2, 0)), RTNORM);
    EXPECT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);

    AcDbDictionary* dict = nullptr;
    EXPECT_EQ(db_->getGroupDictionary(dict, AcDb::kForWrite), Acad::eOk);
    AcDbGroup* groups[2] = {new AcDbGroup(L"evens"), new AcDbGroup(L"\uD5EC\uB9AC\uCEEC")};
    AcDbObjectId gid;
    EXPECT_EQ(dict->setAt(L"EVERY101", groups[0], gid), Acad::eOk);
    EXPECT_EQ(dict->setAt(L"*", groups[1], gid), Acad::eOk);
    dict->close();

    int live = 0;
    std::vector<cad::Entity> paper;
    for (int i = 0; i < 3300; ++i) {
      // Away from the origin, which an empty box must not bring in.
      const double x = 1000 + i % 97, y = 500 + i / 97;
      const double a[3] = {x, y, 0}, b[3] = {x + 1.5, y + 0.25, 0}, c[3] = {x + 1, y + 1, 0}, d[3] = {x, y + 1, 0};
      resbuf* list = nullptr;
      switch (i % 8) {
        case 0: list = acutBuildList(RTDXF0, L"LINE", 8, L"CENTER", 10, a, 11, b, 0); break;
        case 1:
          list = i % 3 ? acutBuildList(RTDXF0, L"CIRCLE", 62, 1, 10, a, 40, 0.75, 0)
                       : acutBuildList(RTDXF0, L"CIRCLE", 10, a, 40, 2.0, 210, Tilted, 0);
          break;
        case 2: list = acutBuildList(RTDXF0, L"ARC", 10, a, 40, 0.5, 50, M_PI / 6, 51, 2 * M_PI / 3, 0); break;
        case 3:
          list = acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 4, 70, 1, 10, a, 42, 0.4142, 10, b, 42, -1.0, 10, c, 10,
                               d, 210, Z, 0);
          break;
        case 4: {
          // Korean, control characters, carets and characters code page 949
          // has no place for.
          const std::wstring t = L"\uCEE4\uD50C\uB9C1 " + std::to_wstring(i) + L" ^A ^ a\tb\nc\u0950\U0001F600";
          list = i % 3 ? acutBuildList(RTDXF0, L"TEXT", 8, L"THIN", 10, a, 40, 2.5, 50, 0.3, 1, t.c_str(), 0)
                       : acutBuildList(RTDXF0, L"TEXT", 10, a, 40, 1.0, 1, t.c_str(), -3, 1001, L"PDVSPECDATA",
                                       1070, i, 1000, L"\uC8E0\uC778\uD2B8", 0);
          break;
        }
        case 5: list = acutBuildList(RTDXF0, L"INSERT", 2, L"TAG", 66, 1, 10, a, 50, 0.25, 0); break;
        case 6: list = acutBuildList(RTDXF0, L"ELLIPSE", 10, a, 11, major, 210, Z, 40, 0.5, 0); break;
        default:
          list = acutBuildList(RTDXF0, L"SPLINE", 70, 0, 71, 3, 74, 3, 11, a, 11, c, 11, b, 0);
          break;
      }
      EXPECT_EQ(Make(list), RTNORM) << i;
      if (i % 8 == 5) {
        const std::wstring name = L"\uD38C\uD504 " + std::to_wstring(i);
        EXPECT_EQ(Make(acutBuildList(RTDXF0, L"ATTRIB", 10, a, 40, 0.5, 1, name.c_str(), 2, L"NAME", 70, 0, 0)),
                  RTNORM);
        EXPECT_EQ(Make(acutBuildList(RTDXF0, L"SEQEND", 0)), RTNORM);
      }
      if (i == 1650) {
        const double at[3] = {1005, 505, 0};
        EXPECT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"MANY", 10, at, 41, 2.0, 42, -1.5, 50, 1.0, 0)), RTNORM);
        EXPECT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"FAR", 10, at, 41, 1e300, 42, 1e300, 43, 1e300, 0)),
                  RTNORM);
        live += 2;
      }
      ads_name e;
      cad::Entity& made = Last(e);
      AcDbObjectId id;
      EXPECT_EQ(acdbGetObjectId(id, e), Acad::eOk);
      if (i % 101 == 0) {
        EXPECT_EQ(groups[0]->append(id), Acad::eOk);
      }
      if (i % 151 == 0) {
        EXPECT_EQ(groups[1]->append(id), Acad::eOk);
      }
      if (i % 10 == 0 && made.type != cad::EType::Insert) paper.push_back(made);
      if (i % 13 == 7) {
        EXPECT_EQ(acdbEntDel(e), RTNORM);
      } else {
        ++live;
      }
    }
    groups[0]->close();
    groups[1]->close();

    cad::DbImpl& db = db_->impl();
    for (std::size_t k = 0; k < paper.size(); ++k) {
      paper[k].handle = 0;
      paper[k].erased = false;
      const cad::Handle h = db.AddEntity(paper[k], db.paperBlock);
      if (k % 9 == 4) db.MarkErased(*db.Ent(h), true);
    }
    return live;
  }

  std::string path_ = TempPath("cad_dxf_split_test.dxf");
};

struct SplitCase {
  const char* name;
  std::size_t chunk;
  int workers;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

const SplitCase kSplitCases[] = {
    {"a_position_per_chunk", 1, 3},
    {"uneven_chunks_on_two_workers", 37, 2},
    {"one_worker", 100, 1},
    {"more_workers_than_chunks", 1500, 8},
};

class DxfSplitCaseTest : public DxfSplitTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(DxfSplitCaseTest, SameBytesAndExtentsAsOneThread) {
  MakeVariedDrawing();
  const SplitCase& c = GetParam();
  const std::string one = OneThreadText(Impl());
  EXPECT_EQ(Difference(Text(Impl(), Split(c.chunk, c.workers)), one), "");

  const cad::ExtentsBox whole = cad::ModelExtents(Impl());
  const cad::ExtentsBox split = cad::DxfExtents(Impl(), Split(c.chunk, c.workers));
  ASSERT_FALSE(whole.empty);
  EXPECT_FALSE(split.empty);
  EXPECT_TRUE(SameBits(split.lo, whole.lo) && SameBits(split.hi, whole.hi))
      << split.lo.x << " " << split.lo.y << " " << split.lo.z << " / " << split.hi.x << " " << split.hi.y << " "
      << split.hi.z;
  // The reference whose points all overflow adds nothing.
  EXPECT_TRUE(whole.lo.x > 500 && whole.hi.x < 2000) << whole.lo.x << " " << whole.hi.x;
}

INSTANTIATE_TEST_SUITE_P(Splits, DxfSplitCaseTest, ::testing::ValuesIn(kSplitCases), qwtest::CaseName());

// The saved file holds what one thread formats, and ezdxf reads every
// entity of it back.
TEST_F(DxfSplitTest, SavedFileIsWhatOneThreadFormats) {
  const int live = MakeVariedDrawing();
  std::string error;
  ASSERT_TRUE(cad::SaveDxf(*db_, path_, &error)) << error;
  EXPECT_EQ(Difference(qwtest::ReadFile(path_), OneThreadText(Impl())), "");
  EXPECT_EQ(Difference(cad::DxfText(*db_), OneThreadText(Impl())), "");
  bool ok = false;
  const std::string report = CheckDxf(path_, R"({"encoding": "cp949", "count": )" + std::to_string(live) + "}", &ok);
  EXPECT_TRUE(ok) << report;
}

// A buffer the sink refuses ends the save: what it took is the start of
// the text, and it is handed nothing after.
TEST_F(DxfSplitTest, RefusedBufferStopsTheSave) {
  MakeVariedDrawing();
  const std::string one = OneThreadText(Impl());
  int buffers = 0;
  ASSERT_TRUE(cad::WriteDxf(Impl(), Split(7, 4), [&](std::string_view) { return ++buffers, true; }));
  ASSERT_GT(buffers, 2);
  for (int refuse : {0, buffers / 2, buffers - 1}) {
    std::string taken;
    int calls = 0;
    const bool ok = cad::WriteDxf(Impl(), Split(7, 4), [&](std::string_view part) {
      if (calls++ == refuse) return false;
      taken.append(part);
      return true;
    });
    EXPECT_FALSE(ok) << refuse;
    EXPECT_EQ(calls, refuse + 1);
    EXPECT_EQ(one.compare(0, taken.size(), taken), 0) << refuse;
  }
}

// A drawing whose entity lists fit one chunk is written by the calling
// thread alone; one split into chunks has workers beside it.
TEST_F(DxfSplitTest, SmallDrawingStartsNoThread) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0};
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0)), RTNORM);
  const std::size_t before = ThreadCount();
  std::size_t most = 0;
  const auto count = [&](std::string_view) {
    most = std::max(most, ThreadCount());
    return true;
  };
  EXPECT_TRUE(cad::WriteDxf(Impl(), cad::DxfSplit::Default(), count));
  EXPECT_EQ(most, before);
  most = 0;
  EXPECT_TRUE(cad::WriteDxf(Impl(), Split(5, 2), count));
  EXPECT_EQ(most, before + 2);
}

// A save where the system gives no thread (here: no address space for a
// thread's stack) is formatted by the calling thread, whole and the same.
TEST_F(DxfSplitTest, NoThreadToBeHadFormatsOnTheCallingThread) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
  MakeVariedDrawing();
  const std::string one = OneThreadText(Impl());
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for the text, none for an 8 MiB thread stack.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (6u << 20);
    const rlimit as = {limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &as) != 0) ::_exit(3);
    try {
      std::string text;
      const bool ok = cad::WriteDxf(Impl(), Split(7, 4), [&text](std::string_view part) {
        text.append(part);
        return true;
      });
      ::_exit(!ok ? 1 : text == one ? 0 : 2);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the save ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: other text, 3: no limit set, 4: threw";
}

}  // namespace
}  // namespace cadtest
