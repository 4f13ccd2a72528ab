// Host commands sent through acedCmd or typed: LAYER, -INSERT, -BHATCH,
// UNDO, U, UCS and SAVEAS.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "cad/dbobjects.h"
#include "cad/commands.h"
#include "cad/session.h"
#include "cad_test_util.h"
#include "case_names.h"
#include "support/machine_root.h"
#include "win/path.h"
#include "win/usertext.h"

namespace cadtest {
namespace {

std::string Layer(const wchar_t* name) {
  resbuf* rb = acdbTblSearch(L"LAYER", name, 0);
  std::string s = rb ? Render(rb) : "<none>";
  acutRelRb(rb);
  return s;
}

// Answers are RTSTR texts; "#5" is the integer 5.
resbuf* Answers(const std::vector<const wchar_t*>& items) {
  // Builds a linked list of answers: "Make" becomes an RTSTR node, "#255" an RTSHORT node of 255.
  // A "#" item is first built as text, then released and replaced.
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const wchar_t* s : items) {
    resbuf* rb = acutBuildList(RTSTR, s, 0);
    if (s[0] == L'#') {
      acutRelRb(rb);
      rb = acutBuildList(RTSHORT, std::wcstol(s + 1, nullptr, 10), 0);
    }
    (tail ? tail->rbnext : head) = rb;
    tail = rb;
  }
  return head;
}

class CommandTest : public CadTest {
 protected:
  // Points the host at the linetype file in the source tree, so answers such as HIDDEN or CENTER
  // find a linetype; TearDown clears it before the base teardown.
  void SetUp() override {
    CadTest::SetUp();
    cad::SetLinetypeFile(win::ToWindowsPath(std::string(QW_SOURCE_DIR) + "/platform/cadhost/support/ACAD.LIN"));
  }
  void TearDown() override {
    cad::SetLinetypeFile(L"");
    CadTest::TearDown();
  }
};

// One LAYER answer sequence, the answer Cmd should give, and the THIN layer and CLAYER it leaves.
struct LayerCase {
  const char* name;
  std::vector<const wchar_t*> answers;
  int result;
  const char* thin;     // the THIN layer afterwards
  const char* current;  // CLAYER afterwards
};
// Shows only the case name in test output.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

// Expected layer text follows Render: "off keeps the colour" expects (62 -3), colour 3 with its
// sign turned. In the refused cases, what came before the bad answer stays (THIN made and current)
// and the later answers, such as "Set" "0", are dropped.
const LayerCase kLayerCases[] = {
    // The sequence a part's layer setup sends.
    {"make color ltype set", {L"LAYER", L"Make", L"THIN", L"Color", L"1", L"THIN", L"Ltype", L"HIDDEN", L"THIN", L"Set", L"0", L""},
     RTNORM, "(0 LAYER) (2 THIN) (70 0) (62 1) (6 HIDDEN)", "0"},
    {"make leaves it current", {L"-LAYER", L"_Make", L"THIN", L""}, RTNORM, "(0 LAYER) (2 THIN) (70 0) (62 7) (6 Continuous)", "THIN"},
    {"abbreviations and colour name", {L"-LAYER", L"m", L"thin", L"c", L"red", L"", L"lt", L"center", L"", L""},
     RTNORM, "(0 LAYER) (2 thin) (70 0) (62 1) (6 CENTER)", "thin"},
    {"colour as integer", {L"-LAYER", L"New", L"THIN", L"Color", L"#255", L"THIN", L""}, RTNORM,
     "(0 LAYER) (2 THIN) (70 0) (62 255) (6 Continuous)", "0"},
    {"off keeps the colour", {L"-LAYER", L"New", L"THIN", L"Color", L"3", L"THIN", L"OFF", L"THIN", L""}, RTNORM,
     "(0 LAYER) (2 THIN) (70 0) (62 -3) (6 Continuous)", "0"},
    {"colour 0 refused", {L"-LAYER", L"Make", L"THIN", L"Color", L"0", L"THIN", L"Set", L"0", L""}, RTERROR,
     "(0 LAYER) (2 THIN) (70 0) (62 7) (6 Continuous)", "THIN"},
    {"colour 256 refused", {L"-LAYER", L"Make", L"THIN", L"Color", L"256", L"THIN", L""}, RTERROR,
     "(0 LAYER) (2 THIN) (70 0) (62 7) (6 Continuous)", "THIN"},
    {"unknown linetype refused", {L"-LAYER", L"Make", L"THIN", L"Ltype", L"WAVY", L"THIN", L""}, RTERROR,
     "(0 LAYER) (2 THIN) (70 0) (62 7) (6 Continuous)", "THIN"},
    {"unknown option refused", {L"-LAYER", L"Make", L"THIN", L"Paint", L"THIN", L""}, RTERROR,
     "(0 LAYER) (2 THIN) (70 0) (62 7) (6 Continuous)", "THIN"},
    {"set of missing layer refused", {L"-LAYER", L"Set", L"THIN", L""}, RTERROR, "<none>", "0"},
    {"invalid name refused", {L"-LAYER", L"Make", L"TH|N", L""}, RTERROR, "<none>", "0"},
    {"answers run out", {L"-LAYER", L"Make"}, RTERROR, "<none>", "0"},
    // Command names, keywords, colour names and layer names in any case.
    {"any case", {L"_.layer", L"mAKE", L"Thin", L"sEt ", L"0", L"c", L"BLUE", L"thin", L"_S", L"THIN", L""}, RTNORM,
     "(0 LAYER) (2 Thin) (70 0) (62 5) (6 Continuous)", "Thin"},
    {"accented name in another case", {L"-LAYER", L"Make", L"Été", L"Set", L"0", L"Set", L"éTÉ", L""}, RTNORM, "<none>",
     "Été"},
    {"Korean name", {L"-LAYER", L"Make", L"층계", L"Set", L"0", L"Set", L"층계", L""}, RTNORM, "<none>", "층계"},
    {"accent is not case", {L"-LAYER", L"Make", L"Été", L"Set", L"ETE", L""}, RTERROR, "<none>", "Été"},
    {"accented keyword refused", {L"-LAYER", L"Sét", L"0", L""}, RTERROR, "<none>", "0"},
};

// Runs TokenSequence once for each entry of kLayerCases.
class LayerCommandTest : public CommandTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerCommandTest, TokenSequence) {
  const LayerCase& c = GetParam();
  // Cmd releases the list that Answers built.
  EXPECT_EQ(Cmd(Answers(c.answers)), c.result);
  EXPECT_EQ(Layer(L"THIN"), c.thin);
  EXPECT_EQ(win::WideToUtf8(getString(L"CLAYER")), c.current);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerCommandTest, ::testing::ValuesIn(kLayerCases), qwtest::CaseName());

TEST_F(CommandTest, RejectedAnswerDoesNotReachTheNextCommand) {
  // "Color" "0" is refused; "Set" "X" that follow belong to the failed LAYER
  // command and are dropped instead of being run as commands.
  EXPECT_EQ(Cmd(Answers({L"-LAYER", L"Make", L"A", L"Color", L"0", L"A", L"U", L""})), RTERROR);
  // Layer A was made by "Make" before "Color" "0" was refused.
  EXPECT_NE(Layer(L"A"), "<none>") << "what the command did before the bad answer stays";
  EXPECT_NE(win::WideToUtf8(win::CommandLineText()).find("Requires a color number"), std::string::npos);
}

// Command names are reported without their "_" and "." prefixes and in capitals: "_.layé" is
// reported as LAYÉ, while Hangul, which has no case, stays as typed.
TEST_F(CommandTest, UnknownCommandIsReported) {
  EXPECT_EQ(Cmd(Answers({L"FROBNICATE", L"1"})), RTERROR);
  EXPECT_NE(win::CommandLineText().find(L"Unknown command \"FROBNICATE\""), std::wstring::npos);
  // Without its prefixes and in capitals, accented letters too.
  EXPECT_EQ(Cmd(Answers({L"_.layé"})), RTERROR);
  EXPECT_NE(win::CommandLineText().find(L"Unknown command \"LAYÉ\""), std::wstring::npos);
  EXPECT_EQ(Cmd(Answers({L"레이어"})), RTERROR);
  EXPECT_NE(win::CommandLineText().find(L"Unknown command \"레이어\""), std::wstring::npos);
}

TEST_F(CommandTest, CmdechoDecidesWhetherPromptsAreEchoed) {
  EXPECT_EQ(Cmd(Answers({L"-LAYER", L"Make", L"Q", L""})), RTNORM);
  // CMDECHO is 0 from SetUp, so nothing was written.
  EXPECT_EQ(win::CommandLineText(), L"");
  setShort(L"CMDECHO", 1);
  EXPECT_EQ(Cmd(Answers({L"-LAYER", L"Make", L"R", L""})), RTNORM);
  std::wstring t = win::CommandLineText();
  EXPECT_NE(t.find(L"Command: -LAYER"), std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_NE(t.find(L"(becomes the current layer) <Q>: R"), std::wstring::npos) << win::WideToUtf8(t);
  // A prompt that shows a value shows the value of its moment.
  win::CommandLineClear();
  // The first -BHATCH round sets pattern ANSI37, scale 2 and angle 30; the second round answers ""
  // to each prompt, so its prompts show those values as defaults and keep them.
  EXPECT_EQ(Cmd(Answers({L"-LAYER", L"Set", L"Q", L"", L"-BHATCH", L"P", L"ANSI37", L"#2", L"#30", L"P", L"", L"", L"",
                         L""})),
            RTNORM);
  t = win::CommandLineText();
  for (const wchar_t* shown :
       {L"Enter layer name to make current <R>: Q", L"Enter a pattern name or [Solid] <ANSI31>: ANSI37",
        L"Specify a scale for the pattern <1>: 2", L"Specify an angle for the pattern <0>: 30",
        L"Enter a pattern name or [Solid] <ANSI37>: \n", L"Specify a scale for the pattern <2>: \n",
        L"Specify an angle for the pattern <30>: \n"})
    EXPECT_NE(t.find(shown), std::wstring::npos) << win::WideToUtf8(shown) << " in " << win::WideToUtf8(t);
}

// Answers a command from a list and notes CMDACTIVE whenever it is asked.
class WatchingInput : public cad::CommandInput {
 public:
  // Answers the command from a list and records CMDACTIVE each time an answer is asked for.
  explicit WatchingInput(std::vector<std::wstring> answers) : answers_(std::move(answers)) {}
  bool Next(cad::CommandToken& t) override {
    resbuf rb{};
    // Records -1 when CMDACTIVE cannot be read.
    seen.push_back(acedGetVar(L"CMDACTIVE", &rb) == RTNORM ? rb.resval.rint : -1);
    t = cad::CommandToken();
    // Running out of answers ends input with false.
    if (next_ == answers_.size()) return false;
    t.kind = cad::CommandToken::Kind::Text;
    t.text = answers_[next_++];
    return true;
  }
  std::vector<int> seen;

 private:
  std::vector<std::wstring> answers_;
  std::size_t next_ = 0;
};

TEST_F(CommandTest, CmdactiveMarksARunningHostCommand) {
  // Another command's bit stays; the session is left as it was (0).
  for (short before : {4, 0}) {
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = before;
    // CMDACTIVE is set through SetSysVarInternal rather than acedSetVar.
    ASSERT_EQ(cad::SetSysVarInternal(L"CMDACTIVE", v), RTNORM);
    WatchingInput in({L"Make", L"A", L""});
    EXPECT_EQ(cad::RunHostCommand(L"-LAYER", in), RTNORM);
    // Three answers mean three calls to Next, each seeing the running-command bit.
    EXPECT_EQ(in.seen, std::vector<int>(3, before | 1)) << before;
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"CMDACTIVE", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, before) << "restored when the command ends";
  }
}

// A block "TAG" with a circle, a constant attribute and two variable ones.
void DefineTaggedBlock() {
  // ASSERT_EQ in a void helper only returns from the helper; the calling test goes on, and its own
  // checks fail instead.
  const double o[3] = {0, 0, 0}, d1[3] = {1, -1, 0}, d2[3] = {1, -2, 0};
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"TAG", 70, 2, 10, o, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, o, 40, 0.5, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, o, 40, 0.5, 1, L"BM", 3, L"BM", 2, L"BM", 70, 10, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, d1, 40, 0.5, 1, L"", 3, L"NAME", 2, L"NAME", 70, 9, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, d2, 40, 0.5, 1, L"dflt", 3, L"Spec?", 2, L"SPEC", 70, 0, 0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
}

// The block name is typed in lower case; 2, 2 and "90" are the X scale, Y scale and rotation.
TEST_F(CommandTest, InsertMakesOneAttributePerVariableDefinition) {
  DefineTaggedBlock();
  const double at[3] = {100, 50, 0};
  // The preset NAME is not asked; SPEC is, and gets the typed value.
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"tag", RTPOINT, at, RTREAL, 2.0, RTREAL, 2.0, RTSTR, L"90",
                              RTSTR, L"S-100", 0)),
            RTNORM);
  std::string g = LastGroups();
  // Z scale (43) equals the X scale, and 90 degrees is stored as 1.570796327 radians.
  EXPECT_NE(g.find("(66 1) (2 TAG) (10 100 50 0) (41 2) (42 2) (43 2) (50 1.570796327)"), std::string::npos) << g;
  ads_name ins, a;
  ASSERT_EQ(acdbEntLast(ins), RTNORM);
  std::vector<std::string> subs;
  ads_name cur;
  ads_name_set(ins, cur);
  // Walks the entities following the insert: its attributes, then SEQEND.
  while (acdbEntNext(cur, a) == RTNORM) {
    resbuf* rb = acdbEntGet(a);
    subs.push_back(Render(rb));
    acutRelRb(rb);
    ads_name_set(a, cur);
  }
  // NAME, SPEC and SEQEND; the constant BM definition gives no attribute.
  ASSERT_EQ(subs.size(), 3u);
  // NAME at block (1, -1): scaled by 2, turned 90 degrees, moved to (100, 50).
  EXPECT_NE(subs[0].find("(10 102 52 0) (40 1) (1 ) (50 1.570796327)"), std::string::npos) << subs[0];
  EXPECT_NE(subs[0].find("(2 NAME) (70 1)"), std::string::npos) << subs[0];
  EXPECT_NE(subs[1].find("(1 S-100)"), std::string::npos) << subs[1];
  EXPECT_NE(subs[1].find("(2 SPEC)"), std::string::npos) << subs[1];
  EXPECT_NE(subs[2].find("(0 SEQEND)"), std::string::npos);
}

// Scale 0, an unknown block, and text where a point is asked for are each refused, and nothing is
// left in the drawing.
TEST_F(CommandTest, InsertRefusesScaleZeroAndUnknownBlock) {
  DefineTaggedBlock();
  const double at[3] = {0, 0, 0};
  EXPECT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"TAG", RTPOINT, at, RTREAL, 0.0, RTREAL, 1.0, RTSTR, L"0", 0)),
            RTERROR);
  EXPECT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"NOPE", RTPOINT, at, RTREAL, 1.0, RTREAL, 1.0, RTSTR, L"0", 0)),
            RTERROR);
  EXPECT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"TAG", RTSTR, L"here", RTREAL, 1.0, 0)), RTERROR);
  EXPECT_EQ(EntityCount(), 0);
}

// The insert is made with an empty answer for SPEC; its attributes are then changed through the
// object level instead of entity lists.
TEST_F(CommandTest, InsertedAttributesAreSetThroughTheObjectLevel) {
  DefineTaggedBlock();
  const double at[3] = {0, 0, 0};
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"TAG", RTPOINT, at, RTREAL, 1.0, RTREAL, 1.0, RTSTR, L"0",
                              RTSTR, L"", 0)),
            RTNORM);
  ads_name ins;
  acdbEntLast(ins);
  AcDbObjectId id;
  ASSERT_EQ(acdbGetObjectId(id, ins), Acad::eOk);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
  AcDbEntity* again = nullptr;
  // An object opened for write cannot be opened again for read.
  EXPECT_EQ(acdbOpenAcDbEntity(again, id, AcDb::kForRead), Acad::eWasOpenedForWrite);
  auto* ref = AcDbBlockReference::cast(ent);
  ASSERT_NE(ref, nullptr);
  std::vector<std::wstring> tags;
  // Each attribute is opened for write, given the text "v-" plus its tag, and closed. An attribute
  // left open would fail TearDown's open-object check.
  AcDbObjectIterator* it = ref->attributeIterator();
  for (it->start(); !it->done(); it->step()) {
    AcDbEntity* a = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(a, it->objectId(), AcDb::kForWrite), Acad::eOk);
    auto* att = AcDbAttribute::cast(a);
    ASSERT_NE(att, nullptr);
    ACHAR* tag = att->tag();
    tags.push_back(tag);
    att->setTextString((std::wstring(L"v-") + tag).c_str());
    // The tag string belongs to the caller and is freed after use.
    acutDelString(tag);
    att->close();
  }
  // The iterator belongs to the caller and is deleted here.
  delete it;
  ref->close();
  EXPECT_EQ(tags, (std::vector<std::wstring>{L"NAME", L"SPEC"}));
  ads_name a;
  ASSERT_EQ(acdbEntNext(ins, a), RTNORM);
  resbuf* rb = acdbEntGet(a);
  EXPECT_NE(Render(rb).find("(1 v-NAME)"), std::string::npos);
  acutRelRb(rb);
}

// Like Answers but typed by pair: RTREAL text is parsed with wcstod ("10" gives 10.0), and each
// RTPOINT takes the next entry of pts in order with z 0, ignoring its text.
resbuf* HatchAnswers(const std::vector<std::pair<int, std::wstring>>& items, const std::vector<std::vector<double>>& pts) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  std::size_t p = 0;
  for (auto& [type, text] : items) {
    resbuf* rb = nullptr;
    if (type == RTSTR) rb = acutBuildList(RTSTR, text.c_str(), 0);
    if (type == RTREAL) rb = acutBuildList(RTREAL, std::wcstod(text.c_str(), nullptr), 0);
    if (type == RTPOINT) {
      const double xyz[3] = {pts[p][0], pts[p][1], 0.0};
      ++p;
      rb = acutBuildList(RTPOINT, xyz, 0);
    }
    (tail ? tail->rbnext : head) = rb;
    tail = rb;
  }
  return head;
}

// Cuts the last entity's groups from "(92 " up to "(97 ", the boundary loop part; the whole text
// is answered when there is no 92.
std::string HatchLoop() {
  std::string g = LastGroups();
  std::size_t a = g.find("(92 "), b = g.find("(97 ");
  return a == std::string::npos ? g : g.substr(a, b - a);
}

// Pattern ANSI31, scale 1, angle 0, then W followed by the answer to whether the boundary is kept
// (N or Y).
std::vector<std::pair<int, std::wstring>> HatchHead(const wchar_t* keep) {
  return {{RTSTR, L"-BHATCH"}, {RTSTR, L"P"}, {RTSTR, L"ANSI31"}, {RTREAL, L"1"}, {RTREAL, L"0"},
          {RTSTR, L"W"},       {RTSTR, keep}};
}

TEST_F(CommandTest, HatchBoundaryForms) {
  const std::vector<std::vector<double>> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::wstring>> tail;
    const char* loop;
  };
  // Straight loops have (72 0) and no bulges. The bulge is tan(angle / 4): a chord of 10 on radius
  // 10 spans 60 degrees, giving tan 15 = 0.2679491924, and on radius 5 spans 180 degrees, giving
  // tan 45 = 1.
  const Case cases[] = {
      {"straight, ended by empty answers",
       {{RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTSTR, L""}, {RTSTR, L""}},
       "(92 3) (72 0) (73 1) (93 4) (10 0 0 0) (10 10 0 0) (10 10 10 0) (10 0 10 0) "},
      {"closed with CL",
       {{RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTSTR, L"CL"}, {RTSTR, L""}, {RTSTR, L""}},
       "(92 3) (72 0) (73 1) (93 4) (10 0 0 0) (10 10 0 0) (10 10 10 0) (10 0 10 0) "},
      {"closed with a longer prefix in lower case",
       {{RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTSTR, L"_clos"}, {RTSTR, L""}, {RTSTR, L""}},
       "(92 3) (72 0) (73 1) (93 4) (10 0 0 0) (10 10 0 0) (10 10 10 0) (10 0 10 0) "},
      // An arc of radius 10 on a chord of 10: a sixth of a circle, bulge tan(15 deg).
      {"arc by radius then line",
       {{RTPOINT, L""}, {RTSTR, L"A"}, {RTSTR, L"R"}, {RTREAL, L"10"}, {RTPOINT, L""}, {RTSTR, L"L"}, {RTPOINT, L""},
        {RTPOINT, L""}, {RTSTR, L""}, {RTSTR, L""}},
       "(92 3) (72 1) (73 1) (93 4) (10 0 0 0) (42 0.2679491924) (10 10 0 0) (42 0) (10 10 10 0) (42 0) (10 0 10 0) (42 0) "},
      // Two arcs in a row, the second given its radius in arc mode: half
      // circles on chords of 10.
      {"two arcs by radius",
       {{RTPOINT, L""}, {RTSTR, L"A"}, {RTSTR, L"R"}, {RTREAL, L"5"}, {RTPOINT, L""}, {RTSTR, L"R"}, {RTREAL, L"5"},
        {RTPOINT, L""}, {RTSTR, L"L"}, {RTPOINT, L""}, {RTSTR, L""}, {RTSTR, L""}},
       "(92 3) (72 1) (73 1) (93 4) (10 0 0 0) (42 1) (10 10 0 0) (42 1) (10 10 10 0) (42 0) (10 0 10 0) (42 0) "},
  };
  // Every case adds one hatch to the same drawing.
  for (const Case& c : cases) {
    auto items = HatchHead(L"N");
    items.insert(items.end(), c.tail.begin(), c.tail.end());
    ASSERT_EQ(Cmd(HatchAnswers(items, square)), RTNORM) << c.name << win::WideToUtf8(win::CommandLineText());
    EXPECT_EQ(HatchLoop(), c.loop) << c.name;
  }
  // Five cases, each with N, leave five hatches and no boundaries.
  EXPECT_EQ(EntityCount(), 5);
}

TEST_F(CommandTest, HatchKeepsItsBoundaryWhenAsked) {
  const std::vector<std::vector<double>> tri = {{0, 0}, {10, 0}, {0, 10}};
  auto items = HatchHead(L"Y");
  items.insert(items.end(), {{RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTSTR, L"CL"}, {RTSTR, L""}, {RTSTR, L""}});
  ASSERT_EQ(Cmd(HatchAnswers(items, tri)), RTNORM);
  // The kept closed boundary polyline and the hatch; the polyline comes first.
  EXPECT_EQ(EntityCount(), 2);
  // A name of {0, 0} makes acdbEntNext answer the drawing's first entity.
  ads_name first = {0, 0}, e;
  ASSERT_EQ(acdbEntNext(first, e), RTNORM);
  resbuf* rb = acdbEntGet(e);
  EXPECT_NE(Render(rb).find("(0 LWPOLYLINE)"), std::string::npos);
  EXPECT_NE(Render(rb).find("(70 1)"), std::string::npos);
  acutRelRb(rb);
}

TEST_F(CommandTest, HatchPatternNamesInAnyCase) {
  const std::vector<std::vector<double>> tri = {{0, 0}, {10, 0}, {0, 10}};
  struct Case {
    const wchar_t* typed;
    const char* stored;
    bool solid;  // asks for no scale and angle
  };
  const Case cases[] = {
      {L"ansi37", "(2 ANSI37)", false}, {L"Dash", "(2 DASH)", false}, {L"sOlId", "(2 SOLID)", true}, {L"s", "(2 SOLID)", true}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::wstring>> items = {{RTSTR, L"-BHATCH"}, {RTSTR, L"P"}, {RTSTR, c.typed}};
    // SOLID asks for no scale and angle, so those two answers are only sent for other patterns.
    if (!c.solid) items.insert(items.end(), {{RTREAL, L"1"}, {RTREAL, L"0"}});
    items.insert(items.end(),
                 {{RTSTR, L"W"}, {RTSTR, L"N"}, {RTPOINT, L""}, {RTPOINT, L""}, {RTPOINT, L""}, {RTSTR, L""}, {RTSTR, L""}});
    ASSERT_EQ(Cmd(HatchAnswers(items, tri)), RTNORM) << win::WideToUtf8(c.typed);
    EXPECT_NE(LastGroups().find(c.stored), std::string::npos) << win::WideToUtf8(c.typed) << ": " << LastGroups();
  }
}

TEST_F(CommandTest, HatchRefusals) {
  const std::vector<std::vector<double>> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Each answer list is refused, and no refused command leaves an entity behind.
  const std::vector<std::vector<std::pair<int, std::wstring>>> cases = {
      // Unknown patterns: a dotted capital I is no I, and a name of another
      // script is no pattern.
      {{RTSTR, L"-BHATCH"}, {RTSTR, L"P"}, {RTSTR, L"NOSUCHPAT"}, {RTREAL, L"1"}, {RTREAL, L"0"}},
      {{RTSTR, L"-BHATCH"}, {RTSTR, L"P"}, {RTSTR, L"ANSİ31"}, {RTREAL, L"1"}, {RTREAL, L"0"}},
      {{RTSTR, L"-BHATCH"}, {RTSTR, L"P"}, {RTSTR, L"빗금"}, {RTREAL, L"1"}, {RTREAL, L"0"}},
      // Scale of 0.
      {{RTSTR, L"-BHATCH"}, {RTSTR, L"P"}, {RTSTR, L"ANSI31"}, {RTREAL, L"0"}, {RTREAL, L"0"}},
      // Direction is no option of the straight-segment prompt.
      {{RTSTR, L"-BHATCH"}, {RTSTR, L"W"}, {RTSTR, L"N"}, {RTPOINT, L""}, {RTSTR, L"D"}, {RTREAL, L"-5"},
       {RTPOINT, L""}, {RTSTR, L""}, {RTSTR, L""}},
      // A boundary of two points.
      {{RTSTR, L"-BHATCH"}, {RTSTR, L"W"}, {RTSTR, L"N"}, {RTPOINT, L""}, {RTPOINT, L""}, {RTSTR, L""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Cmd(HatchAnswers(c, pts)), RTERROR);
  EXPECT_EQ(EntityCount(), 0);
}

// Every kind of change made between UNDO GROUP and UNDO END is undone by a single U.
TEST_F(CommandTest, OneUUndoesOneGroup) {
  const double a[3] = {0, 0, 0}, b[3] = {5, 0, 0};
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0)), RTNORM);  // before the group
  ads_name keep;
  acdbEntLast(keep);
  // CONTROL ALL turns full undo on before the group begins.
  ASSERT_EQ(Cmd(Answers({L"_.UNDO", L"_CONTROL", L"_ALL"})), RTNORM);
  ASSERT_EQ(Cmd(Answers({L"_.UNDO", L"_GROUP"})), RTNORM);
  // Inside the group: a layer, entities, a deletion, a move, a group.
  ASSERT_EQ(Cmd(Answers({L"-LAYER", L"Make", L"PART", L"Color", L"2", L"", L""})), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, a, 40, 1.0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0)), RTNORM);
  ads_name c, ss;
  acdbEntLast(c);
  ASSERT_EQ(acdbEntDel(keep), RTNORM);
  ASSERT_EQ(acedSSAdd(c, nullptr, ss), RTNORM);
  ads_matrix m = {{1, 0, 0, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(acedXformSS(ss, m), RTNORM);
  acedSSFree(ss);
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(db_->getGroupDictionary(dict, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId gid;
  auto* made = new AcDbGroup(L"part");
  ASSERT_EQ(dict->setAt(L"*", made, gid), Acad::eOk);
  EXPECT_EQ(dict->numEntries(), 1u);
  dict->close();
  made->close();
  AcDbObject* g = nullptr;
  ASSERT_EQ(acdbOpenObject(g, gid, AcDb::kForRead), Acad::eOk);
  g->close();
  ASSERT_EQ(Cmd(Answers({L"_.UNDO", L"_END"})), RTNORM);
  // The line made before the group was deleted and a circle and a line were added: 1 - 1 + 2 = 2.
  EXPECT_EQ(EntityCount(), 2);
  EXPECT_EQ(win::WideToUtf8(getString(L"CLAYER")), "PART");

  // One U takes back the whole group: the deleted line returns, the two new entities, the PART
  // layer and the group go, and CLAYER is "0" again.
  ASSERT_EQ(Cmd(Answers({L"U"})), RTNORM);
  EXPECT_EQ(EntityCount(), 1);
  EXPECT_EQ(Layer(L"PART"), "<none>");
  EXPECT_EQ(win::WideToUtf8(getString(L"CLAYER")), "0");
  resbuf* rb = acdbEntGet(keep);
  ASSERT_NE(rb, nullptr) << "the deleted line is back";
  acutRelRb(rb);
  ASSERT_EQ(db_->getGroupDictionary(dict, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(dict->numEntries(), 0u);
  dict->close();

  // The next U undoes the line made before the group.
  ASSERT_EQ(Cmd(Answers({L"U"})), RTNORM);
  EXPECT_EQ(EntityCount(), 0);
  ASSERT_EQ(Cmd(Answers({L"U"})), RTNORM);
  EXPECT_EQ(EntityCount(), 0);
}

// With CONTROL NONE, U undoes nothing and the line stays; an unknown UNDO option is refused.
TEST_F(CommandTest, UndoControlNoneKeepsNothing) {
  const double a[3] = {0, 0, 0}, b[3] = {5, 0, 0};
  ASSERT_EQ(Cmd(Answers({L"_.UNDO", L"_CONTROL", L"_NONE"})), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0)), RTNORM);
  ASSERT_EQ(Cmd(Answers({L"U"})), RTNORM);
  EXPECT_EQ(EntityCount(), 1);
  EXPECT_EQ(Cmd(Answers({L"_.UNDO", L"_SIDEWAYS"})), RTERROR);
}

// The same command code runs from an interactive source, which asks again
// after a wrong answer instead of failing.
TEST_F(CommandTest, InteractiveInputIsAskedAgain) {
  // An input that says it is interactive: the refused colour 999 is asked again, and "blue" is
  // taken as colour 5.
  struct Typed : cad::CommandInput {
    std::vector<std::wstring> answers;
    std::size_t next = 0;
    bool Next(cad::CommandToken& t) override {
      if (next >= answers.size()) return false;
      t.kind = cad::CommandToken::Kind::Text;
      t.text = answers[next++];
      return true;
    }
    bool Interactive() const override { return true; }
  } in;
  in.answers = {L"Make", L"K", L"Color", L"999", L"blue", L"", L""};
  EXPECT_EQ(cad::RunHostCommand(L"-LAYER", in), RTNORM);
  EXPECT_EQ(Layer(L"K"), "(0 LAYER) (2 K) (70 0) (62 5) (6 Continuous)");
  // Every answer, the refused one included, was read.
  EXPECT_EQ(in.next, in.answers.size());
}


// The UCS command: each answer list and the axes and origin it leaves, in
// world coordinates.
TEST_F(CommandTest, UcsOriginTurnsAndWorld) {
  struct Case {
    std::vector<const wchar_t*> answers;
    double origin[3], xdir[3], ydir[3];
  };
  // h is cos 45 = sin 45, about 0.7071.
  const double h = std::sqrt(0.5);
  // Each case starts from the system the previous one left. Turning 45 about Z makes X (h, h, 0);
  // moving the origin by (2, 0) in that system adds 2h to both X and Y. "UCS" "" returns to world,
  // and "Z" "" takes the default turn, 90 degrees.
  const Case cases[] = {
      {{L"UCS", L"Origin", L"10,5"}, {10, 5, 0}, {1, 0, 0}, {0, 1, 0}},
      {{L"UCS", L"Z", L"45"}, {10, 5, 0}, {h, h, 0}, {-h, h, 0}},
      // The new origin is given in the turned system.
      {{L"UCS", L"O", L"2,0"}, {10 + 2 * h, 5 + 2 * h, 0}, {h, h, 0}, {-h, h, 0}},
      {{L"UCS", L"X", L"90"}, {10 + 2 * h, 5 + 2 * h, 0}, {h, h, 0}, {0, 0, 1}},
      {{L"UCS", L""}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{L"UCS", L"Z", L""}, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {{L"UCS", L"W"}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::WideToUtf8(c.answers[1]) + " " + (c.answers.size() > 2 ? win::WideToUtf8(c.answers[2]) : ""));
    ASSERT_EQ(Cmd(Answers(c.answers)), RTNORM);
    const std::pair<const wchar_t*, const double*> vars[] = {
        {L"UCSORG", c.origin}, {L"UCSXDIR", c.xdir}, {L"UCSYDIR", c.ydir}};
    for (const auto& [name, want] : vars) {
      resbuf rb{};
      ASSERT_EQ(acedGetVar(name, &rb), RTNORM);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(rb.resval.rpoint[i], want[i], 1e-12) << win::WideToUtf8(name) << i;
    }
    // Points go through the system the command left, from the next call on.
    const double z[3] = {c.xdir[1] * c.ydir[2] - c.xdir[2] * c.ydir[1], c.xdir[2] * c.ydir[0] - c.xdir[0] * c.ydir[2],
                         c.xdir[0] * c.ydir[1] - c.xdir[1] * c.ydir[0]};
    const ads_point p = {1, 2, 3};
    resbuf ucs{}, wcs{};
    ucs.restype = wcs.restype = RTSHORT;
    // rint 1 asks for the current UCS; the zero-initialised wcs keeps rint 0, the world system.
    ucs.resval.rint = 1;
    ads_point w;
    ASSERT_EQ(acedTrans(p, &ucs, &wcs, 0, w), RTNORM);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(w[i], c.origin[i] + c.xdir[i] * p[0] + c.ydir[i] * p[1] + z[i] * p[2], 1e-12) << "world " << i;
  }
  // An unknown UCS option is refused.
  EXPECT_EQ(Cmd(Answers({L"UCS", L"Q"})), RTERROR);
}

// --- SAVEAS -------------------------------------------------------------------------------

// Typed answers; "\x1B" is Esc.
struct TypedInput : cad::CommandInput {
  std::vector<std::wstring> answers;
  std::size_t next = 0;
  // "\x1B" becomes a Cancel token with empty text; every other answer is sent as text.
  bool Next(cad::CommandToken& t) override {
    if (next >= answers.size()) return false;
    const std::wstring& a = answers[next++];
    t.kind = a == L"\x1B" ? cad::CommandToken::Kind::Cancel : cad::CommandToken::Kind::Text;
    t.text = a == L"\x1B" ? L"" : a;
    return true;
  }
  bool Interactive() const override { return true; }
};

// One SAVEAS session: the language of the messages, the answers typed and what the command should
// leave.
struct SaveAsCase {
  const char* name;
  bool english;
  // The typed answers; the first is a name in the case's folder (a host
  // path below it), or "" for Enter.
  std::vector<std::wstring> answers;
  int result;
  const char* savedAs;       // the name it is saved as, the drawing's file from then on; nullptr: none
  bool asked;                // whether the replace question came
  win::UserText said;        // a message the command line shows (kNone: none to check)
  const char* saidAbout;     // the path it names, in the case's folder
};
void PrintTo(const SaveAsCase& c, std::ostream* os) { *os << c.name; }

// The case's folder holds old.dxf, current.dxf (the drawing's file),
// target.dxf (the file the session's end writes), a link to current.dxf, a
// file "plain" and a folder "sub".
const SaveAsCase kSaveAsCases[] = {
    {"new name", false, {L"new.dxf"}, RTNORM, "new.dxf", false, win::UserText::kSaveDrawingSaved, "new.dxf"},
    {"no extension gets dxf", true, {L"new"}, RTNORM, "new.dxf", false, win::UserText::kSaveDrawingSaved, "new.dxf"},
    {"another extension is kept", false, {L"new.txt"}, RTNORM, "new.txt", false, win::UserText::kNone, ""},
    {"a leading dot starts no extension", false, {L".plan"}, RTNORM, ".plan.dxf", false, win::UserText::kNone, ""},
    {"exists, Enter keeps it", false, {L"old.dxf", L""}, RTNORM, nullptr, true, win::UserText::kSaveFileKept,
     "old.dxf"},
    {"exists, N keeps it", true, {L"old.dxf", L"n"}, RTNORM, nullptr, true, win::UserText::kSaveFileKept, "old.dxf"},
    {"exists, No keeps it", false, {L"old.dxf", L"No"}, RTNORM, nullptr, true, win::UserText::kNone, ""},
    {"exists, 아니요 keeps it", true, {L"old.dxf", L"아니요"}, RTNORM, nullptr, true, win::UserText::kNone, ""},
    {"exists, Esc keeps it", false, {L"old.dxf", L"\x1B"}, RTCAN, nullptr, true, win::UserText::kNone, ""},
    {"exists, no more answers keeps it", false, {L"old.dxf"}, RTERROR, nullptr, true, win::UserText::kNone, ""},
    {"exists, Y replaces it", true, {L"old.dxf", L"Y"}, RTNORM, "old.dxf", true, win::UserText::kSaveDrawingSaved,
     "old.dxf"},
    {"exists, yes replaces it", false, {L"old", L"yes"}, RTNORM, "old.dxf", true, win::UserText::kNone, ""},
    {"exists, 예 replaces it", false, {L"old.dxf", L"예"}, RTNORM, "old.dxf", true, win::UserText::kNone, ""},
    {"exists, 예 replaces it in English too", true, {L"old.dxf", L"예"}, RTNORM, "old.dxf", true,
     win::UserText::kNone, ""},
    {"exists, another answer asks again", false, {L"old.dxf", L"maybe", L"y"}, RTNORM, "old.dxf", true,
     win::UserText::kSaveReplaceAnswer, ""},
    {"exists, another answer asks again in English", true, {L"old.dxf", L"1", L""}, RTNORM, nullptr, true,
     win::UserText::kSaveReplaceAnswer, ""},
    {"the drawing's own file is not asked about", false, {L"current.dxf"}, RTNORM, "current.dxf", false,
     win::UserText::kNone, ""},
    {"the session's save target is not asked about", false, {L"target.dxf"}, RTNORM, "target.dxf", false,
     win::UserText::kSaveDrawingSaved, "target.dxf"},
    {"a link to the drawing's file is that file", true, {L"link.dxf"}, RTNORM, "link.dxf", false,
     win::UserText::kSaveDrawingSaved, "link.dxf"},
    {"Enter keeps the drawing's file", false, {L""}, RTNORM, "current.dxf", false, win::UserText::kNone, ""},
    {"a folder that does not exist", false, {L"missing/x.dxf"}, RTERROR, nullptr, false,
     win::UserText::kSaveFolderMissing, "missing"},
    {"a folder that does not exist, in English", true, {L"missing/x"}, RTERROR, nullptr, false,
     win::UserText::kSaveFolderMissing, "missing"},
    {"a file where a folder should be", false, {L"plain/x.dxf"}, RTERROR, nullptr, false,
     win::UserText::kSaveNotFolder, "plain"},
    {"a folder is not asked about", true, {L"sub/"}, RTERROR, nullptr, false, win::UserText::kSaveNotRegularFile,
     "sub/"},
};

class SaveAsTest : public CommandTest, public ::testing::WithParamInterface<SaveAsCase> {
 protected:
  // Resets the drawing's file, the save target and the message language before the base teardown,
  // so no case carries them into the next.
  void TearDown() override {
    cad::SetDrawingFile("");
    cad::SetSaveTarget("");
    win::SetUserTextEnglish(false);
    CommandTest::TearDown();
  }
  // A fresh folder for each case.
  qwtest::TempFolder folder_;
};

// SAVEAS with what the user types: a name that is there is replaced only
// after a yes, in either language; the drawing's own file (by any name) and
// the session's save target are written without a question; a missing folder is said to be missing. Files
// the drawing did not go to keep their bytes.
TEST_P(SaveAsTest, AnswersAndTheFilesTheyLeave) {
  const SaveAsCase& c = GetParam();
  const std::filesystem::path dir = folder_.Path();
  const auto at = [&](const std::string& name) { return (dir / name).string(); };
  // Each file holds its name up to the first dot, which the check at the end compares against.
  std::ofstream(dir / "old.dxf") << "old";
  std::ofstream(dir / "current.dxf") << "current";
  std::ofstream(dir / "target.dxf") << "target";
  std::ofstream(dir / "plain") << "plain";
  std::filesystem::create_symlink(dir / "current.dxf", dir / "link.dxf");
  std::filesystem::create_directory(dir / "sub");
  const std::vector<std::string> before = {"old.dxf", "current.dxf", "target.dxf", "plain"};
  cad::SetDrawingFile(at("current.dxf"));
  cad::SetSaveTarget(at("target.dxf"));
  win::SetUserTextEnglish(c.english);

  TypedInput in;
  in.answers = c.answers;
  // A non-empty first answer becomes a full path in the case's folder; an empty one stays as
  // Enter.
  if (!in.answers[0].empty()) in.answers[0] = win::Utf8ToWide(at(win::WideToUtf8(in.answers[0])));
  EXPECT_EQ(cad::RunHostCommand(L"SAVEAS", in), c.result);
  EXPECT_EQ(in.next, in.answers.size()) << "every answer is read";

  const std::wstring shown = win::CommandLineText();
  const std::string text = win::WideToUtf8(shown);
  const std::wstring question = win::TextIn(c.english, win::UserText::kSaveReplaceQuestion, {});
  // The question is matched from its first space on.
  const std::wstring questionTail = question.substr(question.find(L' '));
  EXPECT_EQ(shown.find(questionTail) != std::wstring::npos, c.asked) << text;
  if (c.said != win::UserText::kNone) {
    std::wstring said = win::TextIn(c.english, c.said, {win::Utf8ToWide(at(c.saidAbout))});
    EXPECT_NE(shown.find(said), std::wstring::npos) << win::WideToUtf8(said) << " in " << text;
  }
  if (c.english) {
    EXPECT_EQ(text.find_first_of("\xEA\xEB\xEC\xED"), std::string::npos) << "no Hangul: " << text;
  }
  // The file the bytes went to (through a link), audited; every other file
  // is as it was.
  std::string landed;
  if (c.savedAs) {
    // canonical follows the link, so a save through link.dxf lands in current.dxf and that is the
    // file audited.
    landed = std::filesystem::canonical(at(c.savedAs)).filename().string();
    EXPECT_EQ(qwtest::AuditDxf(dir / landed), "");
  }
  // After a save the drawing's file is the saved path; otherwise it stays current.dxf.
  EXPECT_EQ(cad::DrawingFile(), at(c.savedAs ? c.savedAs : "current.dxf"));
  // Every file except the one written still holds its original text.
  for (const std::string& name : before)
    if (name != landed) {
      EXPECT_EQ(qwtest::ReadFile(dir / name), name.substr(0, name.find('.'))) << name;
    }
  // Saving through the link wrote the file it points to and left link.dxf a link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dxf"));
}
INSTANTIATE_TEST_SUITE_P(Cases, SaveAsTest, ::testing::ValuesIn(kSaveAsCases), qwtest::CaseName());

}  // namespace
}  // namespace cadtest
