// Host conventions: result buffers, Windows-style wide formatting, system
// variables and units.
#include <climits>
#include <cmath>

#include "cad_test_util.h"

namespace cadtest {
namespace {

// The 0 at the end closes the list. Each code's following argument is read by its value kind: a
// string, double, int, point array or name array. RTLB, RTLE and -3 take none, so passing a value
// of the wrong kind would shift every argument after it.
TEST(BuildList, ValueKindFollowsTheTypeCode) {
  const double pt[3] = {1, 2, 3};
  const std::int64_t name[2] = {7, 8};
  resbuf* rb = acutBuildList(RTSTR, L"s", RTREAL, 1.5, RTSHORT, 3, RTLONG, 70000, RTPOINT, pt, RTENAME, name, RTLB,
                             RTLE, 8, L"layer", 10, pt, 40, 2.5, 62, 5, 90, 100000, 210, pt, 330, name, 1070, 9, 1071,
                             123456, 1040, 0.25, 1010, pt, -3, 0);
  ASSERT_NE(rb, nullptr);
  // Render with true prints each node as its restype number and its value. Name nodes print
  // without their value, as in (5006) and (330), so the name contents are checked separately
  // below.
  EXPECT_EQ(Render(rb, true),
            "(5005 s) (5001 1.5) (5003 3) (5010 70000) (5002 1 2 3) (5006) (5016) (5017) (8 layer) (10 1 2 3) (40 2.5) "
            "(62 5) (90 100000) (210 1 2 3) (330) (1070 9) (1071 123456) (1040 0.25) (1010 1 2 3) (-3)");
  const resbuf* n = rb;
  // Five steps past the head reach the sixth node, the RTENAME one built from name.
  for (int i = 0; i < 5; ++i) n = n->rbnext;
  EXPECT_EQ(n->resval.rlname[0], 7);
  EXPECT_EQ(n->resval.rlname[1], 8);
  acutRelRb(rb);
  // One unknown code makes the whole call return null rather than a partial list.
  EXPECT_EQ(acutBuildList(RTSTR, L"a", 31999, 1, 0), nullptr) << "an unknown type code";
  // With only the terminator there is no list, and the call returns null.
  EXPECT_EQ(acutBuildList(0), nullptr);
  // Releasing a null list is accepted and reports RTNORM.
  EXPECT_EQ(acutRelRb(nullptr), RTNORM);
}

// Each row pairs an expected string with a capture-free lambda that makes the actual one, so every
// row calls Format with its own argument types.
struct FormatCase {
  const wchar_t* expected;
  std::wstring (*format)();
};

// The rows follow Windows wide conventions: %s takes a wide string and %S a narrow one, %c a wide
// character and %C a narrow one, and %I64d a 64-bit integer. %hd of 65535 gives -1 because the
// value is cut to a signed short. A null %s prints (null), and a lone trailing % is kept as it is.
const FormatCase kFormats[] = {
    {L"wide Korean \uD5EC", [] { return cad::Format(L"%s", L"wide Korean \uD5EC"); }},
    {L"narrow \uD5EC", [] { return cad::Format(L"%S", "narrow \xC7\xEF"); }},
    {L"[  abc][abc  ][ab]", [] { return cad::Format(L"[%5s][%-5s][%.2s]", L"abc", L"abc", L"abc"); }},
    {L"[ -42][-42 ][0042]", [] { return cad::Format(L"[%4d][%-4d][%04d]", -42, -42, 42); }},
    {L"3.14 3.141593 1.5e+10 2.5", [] { return cad::Format(L"%.2f %f %g %g", M_PI, M_PI, 1.5e10, 2.5); }},
    {L"ff FF 17 4294967295", [] { return cad::Format(L"%x %X %o %u", 255, 255, 15, UINT_MAX); }},
    {L"9223372036854775807 -1", [] { return cad::Format(L"%I64d %hd", LLONG_MAX, 65535); }},
    {L"100% x\uAC00 A", [] { return cad::Format(L"100%% x%c %C", L'\uAC00', 'A'); }},
    {L"[   7][7   ]", [] { return cad::Format(L"[%*d][%-*d]", 4, 7, 4, 7); }},
    {L"(null)", [] { return cad::Format(L"%s", static_cast<const wchar_t*>(nullptr)); }},
    {L"end %", [] { return cad::Format(L"end %"); }},
};

// Each row is compared on its own, so one failing row does not hide the others.
TEST(Format, WindowsStyleWideFormat) {
  for (const auto& c : kFormats) EXPECT_EQ(c.format(), c.expected);
}

TEST(Format, PrintfWritesToTheCommandLine) {
  win::CommandLineClear();
  // The return value is the count of characters written: newline, x, colon and 5 make 4.
  EXPECT_EQ(acutPrintf(L"\n%s:%d", L"x", 5), 4);
  EXPECT_EQ(win::CommandLineText(), L"\nx:5");
  ACHAR buf[6];
  // A buffer of 6 holds five characters and the terminator, so "truncated" becomes "trunc". The
  // return is 5, the characters kept rather than those asked for.
  EXPECT_EQ(acutSPrintf(buf, 6, L"%s", L"truncated"), 5);
  EXPECT_EQ(std::wstring(buf), L"trunc");
}

TEST_F(CadTest, SystemVariables) {
  // One buffer serves every lookup, and each successful get overwrites its restype.
  resbuf rb{};
  // Names in any case; an accent is no case, and a name of another script
  // is no variable.
  struct GetCase {
    const wchar_t* name;
    int type;  // 0: no such variable
  };
  // Rows with type 0 expect RTERROR; the empty name is one of them.
  const GetCase gets[] = {{L"dimcen", RTREAL},     {L"DimCen", RTREAL}, {L"UCSXDIR", RT3DPOINT}, {L"SCREENSIZE", RTPOINT},
                          {L"NOSUCHVAR", 0},       {L"DIMCÉN", 0},      {L"치수", 0},            {L"", 0}};
  for (const auto& g : gets) {
    EXPECT_EQ(acedGetVar(g.name, &rb), g.type ? RTNORM : RTERROR) << win::WideToUtf8(g.name);
    if (g.type) {
      EXPECT_EQ(rb.restype, g.type) << win::WideToUtf8(g.name);
    }
  }
  // A fresh drawing starts with layer 0 current and text style Standard.
  EXPECT_EQ(getString(L"CLAYER"), L"0");
  EXPECT_EQ(getString(L"TEXTSTYLE"), L"Standard");

  struct SetCase {
    const wchar_t* name;
    int type;
    double value;
    int result;
  };
  // Each row tries one set. CMDECHO takes 1 but not 2, and DIMCEN refuses a string where a real is
  // expected. CMDACTIVE and VIEWSIZE refuse any set through this call, and PICKBOX 51 and LUPREC 9
  // are refused at those values. Names match in any letter case but not with an accented letter.
  const SetCase sets[] = {
      {L"CMDECHO", RTSHORT, 1, RTNORM},   {L"CMDECHO", RTSHORT, 2, RTERROR}, {L"DRAGMODE", RTSHORT, 2, RTNORM},
      {L"DIMCEN", RTREAL, -3.0, RTNORM},  {L"DIMCEN", RTSTR, 0, RTERROR},    {L"PICKBOX", RTSHORT, 51, RTERROR},
      {L"CMDACTIVE", RTSHORT, 1, RTERROR}, {L"VIEWSIZE", RTREAL, 5, RTERROR}, {L"ORTHOMODE", RTSHORT, 1, RTNORM},
      {L"LUPREC", RTSHORT, 9, RTERROR},   {L"orthoMode", RTSHORT, 0, RTNORM}, {L"ORTHOMÖDE", RTSHORT, 0, RTERROR},
  };
  for (const auto& s : sets) {
    // A fresh zeroed buffer per row keeps a previous row's value from leaking in. Only the member
    // that matches the row's type is filled.
    resbuf v{};
    v.restype = static_cast<short>(s.type);
    if (s.type == RTSHORT) v.resval.rint = static_cast<short>(s.value);
    if (s.type == RTREAL) v.resval.rreal = s.value;
    // The cast only fits the literal into the non-const field.
    if (s.type == RTSTR) v.resval.rstring = const_cast<ACHAR*>(L"x");
    EXPECT_EQ(acedSetVar(s.name, &v), s.result) << win::WideToUtf8(s.name);
  }
  // The editor side sets the read-only ones.
  resbuf v{};
  v.restype = RTREAL;
  v.resval.rreal = 123.0;
  // SetSysVarInternal stores VIEWSIZE although acedSetVar refused it above, and the get that
  // follows reads back the stored value.
  EXPECT_EQ(cad::SetSysVarInternal(L"VIEWSIZE", v), RTNORM);
  ASSERT_EQ(acedGetVar(L"VIEWSIZE", &rb), RTNORM);
  EXPECT_EQ(rb.resval.rreal, 123.0);
  v.restype = RTSTR;
  v.resval.rstring = const_cast<ACHAR*>(L"NOLAYER");
  // CLAYER takes a layer name, and NOLAYER is not a layer in the fresh drawing.
  EXPECT_EQ(acedSetVar(L"CLAYER", &v), RTERROR) << "only an existing layer becomes current";
  v.resval.rstring = const_cast<ACHAR*>(L"standard");
  // The style is matched in any letter case, and the stored name keeps its defined spelling,
  // Standard.
  EXPECT_EQ(acedSetVar(L"TEXTSTYLE", &v), RTNORM);
  EXPECT_EQ(getString(L"TEXTSTYLE"), L"Standard");
}

// DIMCEN set in the fixture's drawing must not appear in another database. It must come back once
// the fixture's drawing is working again.
TEST_F(CadTest, DrawingVariablesBelongToTheirDrawing) {
  resbuf v{};
  v.restype = RTREAL;
  v.resval.rreal = 7.0;
  ASSERT_EQ(acedSetVar(L"DIMCEN", &v), RTNORM);
  AcDbDatabase other;
  // Switching the working database changes which drawing acedGetVar reads.
  cad::SetWorkingDatabase(&other);
  resbuf rb{};
  acedGetVar(L"DIMCEN", &rb);
  // The return code is not checked here, only that the value is not 7.
  EXPECT_NE(rb.resval.rreal, 7.0);
  // Restores the fixture's database so the later steps and teardown use it.
  cad::SetWorkingDatabase(db_.get());
  acedGetVar(L"DIMCEN", &rb);
  EXPECT_EQ(rb.resval.rreal, 7.0);
}

TEST_F(CadTest, DistancesAndAnglesAsText) {
  struct DistCase {
    const wchar_t* text;
    int unit;
    int result;
    double value;
  };
  // Unit 2 is decimal and also reads a plain fraction, so 1/4 gives 0.25. Units 3 and 4 read feet
  // and inches into inches: 5'6" is 5*12+6 = 66, and 2' is 24. Unit 5 reads a whole number plus a
  // fraction, so 3 1/2 gives 3.5. Surrounding blanks and an exponent are accepted. Empty text,
  // division by zero, nan, overflow and unit 9 are refused.
  const DistCase dists[] = {
      {L"45", 2, RTNORM, 45},      {L" -1.5e2 ", 2, RTNORM, -150}, {L"3 1/2", 5, RTNORM, 3.5},
      {L"1/4", 2, RTNORM, 0.25},   {L"5'6\"", 4, RTNORM, 66},      {L"2'", 3, RTNORM, 24},
      {L"abc", 2, RTERROR, 0},     {L"", 2, RTERROR, 0},           {L"1/0", 2, RTERROR, 0},
      {L"nan", 2, RTERROR, 0},     {L"1e999", 2, RTERROR, 0},      {L"5", 9, RTERROR, 0},
  };
  for (const auto& d : dists) {
    // The value is checked only when the call succeeds, so whatever a failing call leaves in v is
    // not tested.
    double v = -1;
    EXPECT_EQ(acdbDisToF(d.text, d.unit, &v), d.result) << win::WideToUtf8(d.text);
    if (d.result == RTNORM) {
      EXPECT_DOUBLE_EQ(v, d.value) << win::WideToUtf8(d.text);
    }
  }
  struct AngCase {
    const wchar_t* text;
    int unit;
    double radians;
  };
  // Unit 0 reads degrees unless a suffix says otherwise: 100g is 100 grads, which is pi/2, and
  // 1.5r is radians. Unit 1 reads degrees and minutes, so 90d30' is 90.5 degrees. Unit 2 reads
  // grads, so 200 is pi.
  const AngCase angs[] = {{L"45", 0, M_PI / 4}, {L"90d30'", 1, (90.5) * M_PI / 180}, {L"100g", 0, M_PI / 2},
                          {L"1.5r", 0, 1.5},    {L"200", 2, M_PI},                    {L"-90", 0, -M_PI / 2}};
  for (const auto& a : angs) {
    double v = 0;
    ASSERT_EQ(acdbAngToF(a.text, a.unit, &v), RTNORM) << win::WideToUtf8(a.text);
    // The tolerance absorbs rounding in the degree-to-radian conversion.
    EXPECT_NEAR(v, a.radians, 1e-12) << win::WideToUtf8(a.text);
  }
  double v = 0;
  EXPECT_EQ(acdbAngToF(L"north", 0, &v), RTERROR);
  ACHAR buf[64];
  // Unit 2 with precision 2 rounds 3.14159 to 3.14.
  ASSERT_EQ(acdbRToS(3.14159, 2, 2, buf), RTNORM);
  EXPECT_EQ(std::wstring(buf), L"3.14");
  // Unit 4 with precision 2 writes 66.5 inches as feet and inches: 66.5 = 5*12 + 6.5.
  ASSERT_EQ(acdbRToS(66.5, 4, 2, buf), RTNORM);
  EXPECT_EQ(std::wstring(buf), L"5'-6 1/2\"");
  // A unit and precision of -1 take the drawing's current settings, which the message gives as
  // decimal with 4 places.
  ASSERT_EQ(acdbRToS(1.5, -1, -1, buf), RTNORM);
  EXPECT_EQ(std::wstring(buf), L"1.5000") << "current units: decimal, 4 places";
  ASSERT_EQ(acdbAngToS(M_PI / 2, 0, 1, buf), RTNORM);
  EXPECT_EQ(std::wstring(buf), L"90.0");
  // A negative angle comes out wrapped: -pi/2 plus 2pi is 4.712..., written in unit 3 as radians
  // with the suffix r.
  ASSERT_EQ(acdbAngToS(-M_PI / 2, 3, 2, buf), RTNORM);
  EXPECT_EQ(std::wstring(buf), L"4.71r");
  // A NaN value has no text form and is refused.
  EXPECT_EQ(acdbRToS(std::nan(""), 2, 2, buf), RTERROR);
}

}  // namespace
}  // namespace cadtest
