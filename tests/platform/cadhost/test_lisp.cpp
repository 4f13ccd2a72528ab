// AutoLISP functions of modules: define, invoke, undefine, "C:" commands
// and expressions typed at the command prompt; editor and document reactor
// notifications; the resource-handle stack; texts sent for execution.
#include "cad/acdb.h"
#include "support/host_fixture.h"

namespace {

using Lisp = HostTest;

TEST_F(Lisp, InvokeRunsTheFunctionOfTheModuleThatDefinedIt) {
  Load("ONE.ARX");
  // acedInvoke takes a list whose first RTSTR names the function and whose remaining items are its
  // arguments; ONE_ECHO answers with its string argument.
  resbuf* args = acutBuildList(RTSTR, L"ONE_ECHO", RTSTR, L"hello", 0);
  resbuf* result = nullptr;
  ASSERT_EQ(acedInvoke(args, &result), RTNORM);
  // The argument list is freed right after the call. The result is a separate list that the caller
  // must also free with acutRelRb.
  acutRelRb(args);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->restype, RTSTR);
  EXPECT_STREQ(result->resval.rstring, L"hello");
  acutRelRb(result);
  // Names are matched without regard to case.
  EXPECT_EQ(Call(L"one_count"), L"1");
}

TEST_F(Lisp, UnknownOrMalformedInvocationsAnswerError) {
  int rc = 0;
  Call(L"NO_SUCH_FUNCTION", &rc);
  EXPECT_EQ(rc, RTERROR);
  // result is preset to a non-null dummy, so the next check shows that acedInvoke clears the
  // output pointer even when it refuses a null list.
  resbuf* result = reinterpret_cast<resbuf*>(1);
  EXPECT_EQ(acedInvoke(nullptr, &result), RTERROR);
  EXPECT_EQ(result, nullptr);
  // A list whose first item is not a string names no function, so it is refused as well.
  resbuf* notAName = acutBuildList(RTSHORT, 3, 0);
  EXPECT_EQ(acedInvoke(notAName, &result), RTERROR);
  acutRelRb(notAName);
}

// With no invocation under way there is no function code (a negative value) and no argument list,
// and every acedRet call is refused.
TEST_F(Lisp, OutsideAnInvocationThereIsNoCodeAndNoResult) {
  EXPECT_LT(acedGetFunCode(), 0);
  EXPECT_EQ(acedGetArgs(), nullptr);
  EXPECT_EQ(acedRetVoid(), RTERROR);
  EXPECT_EQ(acedRetStr(L"x"), RTERROR);
}

TEST_F(Lisp, DefineAndUndefineBelongToTheCallerAndTheDocument) {
  // The host itself (no module) may define a name, which only it may
  // undefine, and only with the same code.
  EXPECT_EQ(acedDefun(L"HOSTFN", 7), RTNORM);
  // The wrong code (6 instead of 7) is refused. The lower-case name with the right code then
  // succeeds, and a repeat fails because the name is gone.
  EXPECT_EQ(acedUndef(L"HOSTFN", 6), RTERROR);
  EXPECT_EQ(acedUndef(L"hostfn", 7), RTNORM);
  EXPECT_EQ(acedUndef(L"HOSTFN", 7), RTERROR);
  // An empty name is rejected, and so are names containing a space, parentheses or a double quote.
  for (const wchar_t* bad : {L"", L"TWO WORDS", L"(X)", L"A\"B"}) EXPECT_EQ(acedDefun(bad, 1), RTERROR) << bad;
  EXPECT_EQ(acedDefun(L"NEG", -1), RTERROR);

  Load("ONE.ARX");
  // A module's function cannot be undefined by the host.
  EXPECT_EQ(acedUndef(L"ONE_COUNT", 2), RTERROR);
  // ONE_COUNT still answers after the refused undefine, so the host's attempt left it in place.
  EXPECT_EQ(Call(L"ONE_COUNT"), L"1");
  // Closing the drawing undefines them (the module's kUnloadDwgMsg).
  cad::CloseDocument(doc_);
  doc_ = cad::NewDocument();
  // The new drawing has the function again, and the count reads 2: the counter lives in the module
  // and went on from 1.
  EXPECT_EQ(Call(L"ONE_COUNT"), L"2");
}

TEST_F(Lisp, TypedInputRunsExpressionsAndCommands) {
  Load("ONE.ARX");
  // Each case gives a line typed at the prompt, its return code and a piece of text that must
  // appear in the transcript. A number argument makes ONE_ECHO print nil, and an unclosed string
  // and an unclosed list give different error texts.
  struct Case {
    const wchar_t* typed;
    int rc;
    const wchar_t* printed;
  } cases[] = {
      {L"(ONE_ECHO \"a b\")", RTNORM, L"\"a b\""},
      {L"(one_count)", RTNORM, L"\n1"},
      {L"(ONE_ECHO 12)", RTNORM, L"\nnil"},
      {L"(NOPE)", RTERROR, L"no function definition: NOPE"},
      {L"(ONE_ECHO \"open", RTERROR, L"; error: malformed string"},
      {L"(ONE_ECHO", RTERROR, L"; error: malformed list"},
      {L"(ONE_ECHO (X))", RTERROR, L"; error:"},
  };
  for (auto& c : cases) {
    // The transcript is cleared before each case, so a match can only come from that case's own
    // output.
    win::CommandLineClear();
    EXPECT_EQ(cad::RunCommandLine(c.typed), c.rc) << c.typed;
    EXPECT_NE(Transcript().find(c.printed), std::wstring::npos) << c.typed << " printed " << Transcript();
  }
}

TEST_F(Lisp, CommandNamedByACFunctionRunsWhenTyped) {
  Load("ONE.ARX");
  // "ONELINE" is "C:ONELINE": start point, then Enter for angle 0.
  cad::QueueInput({cad::InputEvent::Typed(L"5,6"), cad::InputEvent::Enter()});
  EXPECT_EQ(cad::RunCommandLine(L"oneline"), RTNORM);
  EXPECT_NE(Transcript().find(L"[ONE] placed"), std::wstring::npos) << Transcript();
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  resbuf* ent = acdbEntGet(last);
  ASSERT_NE(ent, nullptr);
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  // The last entity's group 10 and 11 entries hold its start and end points. With angle 0 the end
  // lies 10 units along X from 5,6, giving 15,6.
  for (resbuf* rb = ent; rb; rb = rb->rbnext) {
    if (rb->restype == 10) std::copy_n(rb->resval.rpoint, 3, start);
    if (rb->restype == 11) std::copy_n(rb->resval.rpoint, 3, end);
  }
  acutRelRb(ent);
  EXPECT_DOUBLE_EQ(start[0], 5);
  EXPECT_DOUBLE_EQ(start[1], 6);
  EXPECT_DOUBLE_EQ(end[0], 15);
  EXPECT_DOUBLE_EQ(end[1], 6);
  // Unknown words reach the host's commands, which report them.
  win::CommandLineClear();
  EXPECT_EQ(cad::RunCommandLine(L"NOSUCHCOMMAND"), RTERROR);
  EXPECT_NE(Transcript().find(L"Unknown command"), std::wstring::npos);
}

// Records editor notifications in the order they arrive, tagged with the file or function name
// passed in.
struct EdLog : AcEditorReactor {
  std::vector<std::wstring> seen;
  void beginDwgOpen(const ACHAR* f) override { seen.push_back(std::wstring(L"begin ") + f); }
  void lispWillStart(const ACHAR* f) override { seen.push_back(std::wstring(L"lisp ") + f); }
  void lispEnded() override { seen.push_back(L"ended"); }
  void lispCancelled() override { seen.push_back(L"cancelled"); }
};

// Records document-manager notifications, each tagged with the title of the document.
struct DocLog : AcApDocManagerReactor {
  std::vector<std::wstring> seen;
  void documentCreated(AcApDocument* d) override { seen.push_back(std::wstring(L"created ") + d->docTitle()); }
  void documentToBeDestroyed(AcApDocument* d) override { seen.push_back(std::wstring(L"destroy ") + d->docTitle()); }
  void documentActivated(AcApDocument* d) override { seen.push_back(std::wstring(L"activated ") + d->docTitle()); }
};

TEST_F(Lisp, ReactorsHearDrawingsAndFunctions) {
  Load("ONE.ARX");
  EdLog ed;
  DocLog docs;
  acedEditor->addReactor(&ed);
  // Adding the same reactor twice must register it once, or every event would show up twice in
  // ed.seen.
  acedEditor->addReactor(&ed);  // once only
  acDocManager->addReactor(&docs);

  // Opening Second.dwg gives beginDwgOpen to the editor reactor, and created then activated to the
  // document reactor.
  AcApDocument* d = cad::NewDocument(L"Second.dwg");
  Call(L"ONE_COUNT");
  // The queued Esc cancels the prompt inside ONE_KW, so that function ends with lispCancelled
  // instead of lispEnded.
  cad::QueueInput(cad::InputEvent::Escape());
  Call(L"ONE_KW");
  cad::CloseDocument(d);
  // The reactors are removed before the last NewDocument, so nothing from that document is
  // recorded.
  acedEditor->removeReactor(&ed);
  acDocManager->removeReactor(&docs);
  cad::NewDocument();

  EXPECT_EQ(ed.seen, (std::vector<std::wstring>{L"begin Second.dwg", L"lisp ONE_COUNT", L"ended", L"lisp ONE_KW",
                                                 L"cancelled"}));
  // doc_ is the fixture's first document. Closing Second.dwg must activate it again.
  std::wstring first = doc_->docTitle();
  EXPECT_EQ(docs.seen, (std::vector<std::wstring>{L"created Second.dwg", L"activated Second.dwg",
                                                  L"destroy Second.dwg", L"activated " + first}));
}

// A reactor that removes itself and adds another while being notified.
struct SelfRemoving : AcApDocManagerReactor {
  // The reactor that is registered in place of this one during its first activation.
  AcApDocManagerReactor* next = nullptr;
  int calls = 0;
  // Removing itself and adding next inside the callback checks that the manager copes with its
  // list changing in the middle of a notification.
  void documentActivated(AcApDocument*) override {
    ++calls;
    acDocManager->removeReactor(this);
    acDocManager->addReactor(next);
  }
};

TEST_F(Lisp, ReactorsMayChangeTheReactorListWhileNotified) {
  DocLog later;
  SelfRemoving first;
  first.next = &later;
  acDocManager->addReactor(&first);
  // A.dwg's activation does the swap, so first is called exactly once. later was added during that
  // notification and records only B.dwg's events.
  cad::NewDocument(L"A.dwg");
  cad::NewDocument(L"B.dwg");
  // later is a local of this test, so it is removed before it goes out of scope.
  acDocManager->removeReactor(&later);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(later.seen, (std::vector<std::wstring>{L"created B.dwg", L"activated B.dwg"}));
}

TEST_F(Lisp, UnbalancedResourceHandlesAreReportedAndRepaired) {
  Load("ONE.ARX");
  // Faults are counted relative to the value before the call, since earlier activity may already
  // have added some.
  int faults = cad::ResourceHandleFaults();
  // ONE_PUSH leaves its pushes unbalanced. The host brings the depth back to 0, counts one fault
  // and prints a message naming resource handles.
  Call(L"ONE_PUSH");
  EXPECT_EQ(cad::ResourceHandleDepth(), 0);
  EXPECT_EQ(cad::ResourceHandleFaults(), faults + 1);
  EXPECT_NE(Transcript().find(L"resource handle"), std::wstring::npos);
  // A pop without a push is refused.
  EXPECT_FALSE(acDocManager->popResourceHandle());
  // After one push, the pop succeeds.
  acDocManager->pushResourceHandle(nullptr);
  EXPECT_TRUE(acDocManager->popResourceHandle());
}

TEST_F(Lisp, CommandActiveWhileAFunctionOrCommandRuns) {
  Load("ONE.ARX");
  // seen is static so the captureless lambda can use it. Without a capture, the lambda converts to
  // the plain function pointer that acedRegisterFilterWinMsg takes.
  static int seen = -1;
  auto filter = [](MSG*) -> BOOL {
    // The filter fires while a prompt waits for input, so it samples the flags from inside the
    // running function or command.
    seen = cad::CommandActiveFlags();
    return FALSE;
  };
  ASSERT_TRUE(acedRegisterFilterWinMsg(filter));
  cad::QueueInput(cad::InputEvent::Typed(L"S"));
  EXPECT_EQ(Call(L"ONE_KW"), L"Spec");
  // During ONE_KW's prompt the flags read 32. During ONECMD's prompt they read 1. Afterwards both
  // the flags and CMDACTIVE are 0.
  EXPECT_EQ(seen, 32);
  cad::QueueInput(cad::InputEvent::Typed(L"1,1"));
  cad::RunCommandLine(L"ONECMD");
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(cad::CommandActiveFlags(), 0);
  resbuf rb{};
  ASSERT_EQ(acedGetVar(L"CMDACTIVE", &rb), RTNORM);
  EXPECT_EQ(rb.resval.rint, 0);
  acedRemoveFilterWinMsg(filter);
}

TEST_F(Lisp, SentTextRunsAfterTheCurrentInputAtTheCommandPrompt) {
  Load("ONE.ARX");
  // A null document is refused with a nonzero result. The current document is accepted with 0, and
  // its text is held as one pending string.
  EXPECT_NE(acDocManager->sendStringToExecute(nullptr, L"X\n"), 0);
  EXPECT_EQ(acDocManager->sendStringToExecute(acDocManager->curDocument(), L"ONECMD\n3,4\n", false, true, false), 0);
  EXPECT_EQ(cad::PendingStrings().size(), 1u);
  // The typed (ONE_COUNT) is already queued, yet the transcript must show ONECMD's point output
  // before the echoed (ONE_COUNT).
  cad::QueueInput(cad::InputEvent::Typed(L"(ONE_COUNT)"));
  EXPECT_EQ(cad::RunCommandLoop(), 2);
  std::wstring t = Transcript();
  std::size_t cmd = t.find(L"[ONE] command point 3.0");
  std::size_t count = t.find(L"(ONE_COUNT)");
  ASSERT_NE(cmd, std::wstring::npos) << t;
  ASSERT_NE(count, std::wstring::npos);
  EXPECT_LT(cmd, count);
  // Not echoed.
  EXPECT_EQ(t.find(L"Command: ONECMD"), std::wstring::npos);
}

TEST_F(Lisp, SentTextFromAFunctionWaitsUntilItReturns) {
  Load("ONE.ARX");
  // ONE_SEND sends "(ONE_COUNT)" and then asks for a point: the sent text
  // must not answer that prompt, and runs once the function has returned.
  cad::QueueInput({cad::InputEvent::Typed(L"(ONE_SEND)"), cad::InputEvent::Typed(L"2,3")});
  EXPECT_EQ(cad::RunCommandLoop(), 2);
  std::wstring t = Transcript();
  std::size_t point = t.find(L"[ONE] send point 2.0");
  std::size_t count = t.find(L"(ONE_COUNT)\n1");
  ASSERT_NE(point, std::wstring::npos) << t;
  ASSERT_NE(count, std::wstring::npos) << t;
  EXPECT_LT(point, count);
  // No sent text remains and no prompt ran short of input, so 2,3 answered ONE_SEND's prompt and
  // the sent text ran on its own afterwards.
  EXPECT_TRUE(cad::PendingStrings().empty());
  EXPECT_EQ(cad::ExhaustedPrompts(), 0);
}

}  // namespace
