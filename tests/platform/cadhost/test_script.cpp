// The host's script notation: what each kind of line gives, and the lines
// that are refused with a message.
#include <gtest/gtest.h>

#include "cad/aced.h"

namespace {

using cad::InputEvent;
using cad::InputKind;

// Turns events into compact tokens joined by spaces, so a whole line's events can be compared as
// one string.
std::wstring Describe(const std::vector<InputEvent>& evs) {
  std::wstring out;
  for (auto& e : evs) {
    if (!out.empty()) out += L" ";
    switch (e.kind) {
      case InputKind::Text: out += L"text[" + e.text + L"]"; break;
      case InputKind::Esc: out += L"esc"; break;
      case InputKind::MouseMove:
      case InputKind::MouseDown:
      case InputKind::MouseUp: {
        // Mouse events read move, down or up. Button events then add L, R or M.
        out += e.kind == InputKind::MouseMove ? L"move" : e.kind == InputKind::MouseDown ? L"down" : L"up";
        if (e.kind != InputKind::MouseMove)
          out += e.button == cad::MouseButton::Left ? L"L" : e.button == cad::MouseButton::Right ? L"R" : L"M";
        // A point given with a comma shows as @x,y cut to whole numbers, so 1.5,-2 shows as @1,-2.
        // A missing position shows as @last, and separate coordinates show as (x,y).
        if (e.atPoint)
          out += L"@" + std::to_wstring(static_cast<int>(e.px)) + L"," + std::to_wstring(static_cast<int>(e.py));
        else if (e.atLastMouse)
          out += L"@last";
        else
          out += L"(" + std::to_wstring(e.x) + L"," + std::to_wstring(e.y) + L")";
        break;
      }
      case InputKind::KeyDown: out += L"kd" + std::to_wstring(e.key); break;
      case InputKind::KeyUp: out += L"ku" + std::to_wstring(e.key); break;
      case InputKind::Clock: out += L"clock" + std::to_wstring(e.ms); break;
      case InputKind::BoxAnswer: out += L"box" + std::to_wstring(e.answer); break;
      case InputKind::Dialog: out += L"dialog[" + e.text + L"]"; break;
      case InputKind::ColorAnswer: out += L"color" + std::to_wstring(e.answer); break;
    }
  }
  return out;
}

TEST(ScriptLines, EachLineGivesItsEvents) {
  struct Case {
    const wchar_t* line;
    const wchar_t* events;
  } cases[] = {
      {L"", L"text[]"},
      {L"   ", L"text[]"},
      {L"# a comment", L""},
      {L"  # indented comment", L""},
      {L"LINE", L"text[LINE]"},
      {L"  10,20  ", L"text[10,20]"},
      {L"(QIXWYN_QIXWYNH)", L"text[(QIXWYN_QIXWYNH)]"},
      {L"!!bang", L"text[!bang]"},
      {L"!type  # not a comment", L"text[# not a comment]"},
      {L"!enter", L"text[]"},
      {L"!ESC", L"esc"},
      {L"!press shift", L"kd16 ku16"},
      {L"!hold ctrl", L"kd17"},
      {L"!release Ctrl", L"ku17"},
      {L"!press tab", L"kd9 ku9"},
      {L"!press ime", L"kd229 ku229"},
      {L"!press space", L"kd32 ku32"},
      {L"!move 100 200", L"move(100,200)"},
      {L"!move 1.5,-2", L"move@1,-2"},
      {L"!click", L"downL@last upL@last"},
      {L"!click 3 4", L"move(3,4) downL(3,4) upL(3,4)"},
      {L"!click 7,8", L"move@7,8 downL@7,8 upL@7,8"},
      {L"!rclick", L"downR@last upR@last"},
      {L"!mdown 5 6", L"move(5,6) downM(5,6)"},
      {L"!mup", L"upM@last"},
      {L"!clock 1000", L"clock1000"},
      {L"!box yes", L"box6"},
      {L"!box 2", L"box2"},
      {L"!dialog click OK", L"dialog[click OK]"},
      {L"!color 42", L"color42"},
      {L"!colour cancel", L"color-1"},
  };
  for (auto& c : cases) {
    std::vector<InputEvent> evs;
    std::wstring error;
    ASSERT_TRUE(cad::ParseScriptLine(c.line, evs, &error)) << c.line << ": " << error;
    EXPECT_EQ(Describe(evs), c.events) << c.line;
  }
}

TEST(ScriptLines, MalformedDirectivesAreRefusedWithAMessage) {
  // Each line must fail with a message: an unknown directive, a missing or extra argument, a
  // non-number, a negative or fractional clock, an unknown box answer, or an out-of-range colour
  // such as 257.
  const wchar_t* bad[] = {L"!",           L"!jump",          L"!press",        L"!press nosuchkey",
                          L"!press a b",  L"!move",          L"!move 1",       L"!move x y",
                          L"!move 1,",    L"!click 1 2 3",   L"!clock",        L"!clock -5",
                          L"!clock 1.5",  L"!box maybe",     L"!box 99",       L"!dialog",
                          L"!esc now",    L"!color",         L"!color 257",    L"!color red"};
  for (const wchar_t* line : bad) {
    std::vector<InputEvent> evs;
    std::wstring error;
    EXPECT_FALSE(cad::ParseScriptLine(line, evs, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(ScriptLines, AWholeScriptNumbersItsLinesAndNamesTheBadOne) {
  std::vector<InputEvent> evs;
  std::wstring error;
  ASSERT_TRUE(cad::ParseScript(L"LINE\r\n# c\n\n!click 1 1\n", evs, &error)) << error;
  ASSERT_EQ(evs.size(), 5u);
  EXPECT_EQ(evs[0].text, L"LINE") << "a carriage return ends the line";
  EXPECT_EQ(evs[0].line, 1);
  EXPECT_EQ(evs[1].line, 3);
  EXPECT_EQ(evs[4].line, 4);

  evs.clear();
  EXPECT_FALSE(cad::ParseScript(L"A\nB\n!nonsense\nC", evs, &error));
  EXPECT_NE(error.find(L"line 3"), std::wstring::npos) << error;
}

}  // namespace
