// Helpers for the drawing database tests: a fresh working database per
// test, entity lists as readable text, and the DXF checker.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/ads.h"
#include "cad/database.h"
#include "support/check_dxf.h"
#include "win/codepage.h"
#include "win/sinks.h"

namespace cadtest {

// Renders a result-buffer list as text, "(code value)" per node; entity
// names and handles (-1, -2, 330, 5) are left out because they vary.
inline std::string Render(const resbuf* rb, bool withNames = false) {
  // Each node appends "(code" followed by its value: a short 62 of 1 gives "(62 1)", and a point
  // 10 gives "(10 100 50 0)".
  std::string out;
  char buf[160];
  for (; rb; rb = rb->rbnext) {
    int c = rb->restype;
    // With withNames false, entity names and handles are skipped so expected strings stay the same
    // from run to run.
    if (!withNames && (c == -1 || c == -2 || c == 330 || c == 5)) continue;
    if (!out.empty()) out += ' ';
    std::snprintf(buf, sizeof buf, "(%d", c);
    out += buf;
    // Value type is chosen from the group code's range; a code that falls in no range gets
    // "(code)" with no value.
    const bool str = c == RTSTR || c == RTDXF0 || (c >= 0 && c <= 9) || (c >= 100 && c <= 105) ||
                     (c >= 1000 && c <= 1009) || c == 300 || c == 410;
    const bool pt = c == RTPOINT || c == RT3DPOINT || (c >= 10 && c <= 18) || (c >= 210 && c <= 219) ||
                    (c >= 1010 && c <= 1013);
    const bool real = c == RTREAL || (c >= 38 && c <= 59) || (c >= 140 && c <= 149) || (c >= 1040 && c <= 1042);
    const bool shrt = c == RTSHORT || (c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) ||
                      (c >= 370 && c <= 389) || c == 1070;
    const bool lng = c == RTLONG || (c >= 90 && c <= 99) || c == 1071;
    if (str) {
      // A null string renders as nothing, as in "(1 )".
      out += " " + win::WideToUtf8(rb->resval.rstring ? rb->resval.rstring : L"");
    } else if (pt) {
      // %.10g keeps ten significant digits: 90 degrees in radians, 1.5707963267948966, becomes
      // 1.570796327, and 100.0 becomes 100.
      std::snprintf(buf, sizeof buf, " %.10g %.10g %.10g", rb->resval.rpoint[0], rb->resval.rpoint[1],
                    rb->resval.rpoint[2]);
      out += buf;
    } else if (real) {
      std::snprintf(buf, sizeof buf, " %.10g", rb->resval.rreal);
      out += buf;
    } else if (shrt) {
      out += " " + std::to_string(rb->resval.rint);
    } else if (lng) {
      out += " " + std::to_string(rb->resval.rlong);
    }
    out += ')';
  }
  return out;
}

// Makes an entity from a list and releases the list; answers the result.
inline int Make(resbuf* list) {
  // The list is released whether or not the entity was made.
  int r = acdbEntMake(list);
  acutRelRb(list);
  return r;
}

inline std::string LastGroups() {
  ads_name e;
  if (acdbEntLast(e) != RTNORM) return "<none>";
  resbuf* rb = acdbEntGet(e);
  std::string s = Render(rb);
  acutRelRb(rb);
  return s;
}

// Sends the list to the command processor and releases it afterwards.
inline int Cmd(resbuf* list) {
  int r = acedCmd(list);
  acutRelRb(list);
  return r;
}

inline int EntityCount() { return cad::WorkingDatabase()->entityCount(); }

// The process id suffix keeps parallel test processes from sharing a file; TMPDIR is used when
// set, "/tmp" otherwise.
inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name + "_" + std::to_string(::getpid());
}

using qwtest::CheckDxf;

class CadTest : public ::testing::Test {
 protected:
  // Each test gets a new database made the working one. CMDECHO is set to 0, so commands write no
  // prompts to the command line unless a test turns it on.
  void SetUp() override {
    db_ = std::make_unique<AcDbDatabase>();
    cad::SetWorkingDatabase(db_.get());
    win::CommandLineClear();
    setShort(L"CMDECHO", 0);
  }
  void TearDown() override {
    // A selection set or object a test leaves open is reported before the database goes away.
    EXPECT_EQ(cad::LiveSelectionSetCount(), 0) << "selection set left behind";
    EXPECT_EQ(cad::OpenObjectCount(), 0) << "object left open";
    // The working database is cleared before the database is destroyed, so no freed database stays
    // the working one.
    cad::SetWorkingDatabase(nullptr);
    db_.reset();
  }
  static void setShort(const wchar_t* name, int v) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(v);
    acedSetVar(name, &rb);
  }
  static std::wstring getString(const wchar_t* name) {
    resbuf rb{};
    // Answers "?" when the variable cannot be read or is not a string.
    if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTSTR) return L"?";
    std::wstring s = rb.resval.rstring;
    // The string belongs to the caller and is freed once copied.
    acutDelString(rb.resval.rstring);
    return s;
  }
  std::unique_ptr<AcDbDatabase> db_;
};

}  // namespace cadtest
