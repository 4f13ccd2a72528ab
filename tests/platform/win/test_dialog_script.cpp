// The dialog script reader of programs without a command line: which lines
// run, which are skipped, and what each directive does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win/dialog_script.h"
#include "win/sinks.h"
#include "win/timer.h"

namespace {

// The line source is empty, so only RunLine is tested, each line reporting whether it was carried
// out. Directive names match in any case and allow extra spaces. !clock takes only a whole
// non-negative number. !box takes an answer word or a number it accepts, so 7 passes and 12 does
// not.
TEST(DialogScript, DirectivesAndReportedLines) {
  win::CommandLineClear();
  win::MessageBoxesClear();
  win::DialogScriptReader reader([](std::string*) { return false; });
  std::uint64_t clock = win::ClockNow();
  struct Case {
    const char* line;
    bool ok;
  } cases[] = {
      {"!clock 250", true},      {"!CLOCK  10 ", true},   {"!clock -1", false},   {"!clock", false},
      {"!clock 1.5", false},     {"!box no", true},       {"!box 7", true},       {"!box maybe", false},
      {"!box 12", false},        {"!dialog", false},      {"!dialog dump", false},  // no dialog is open
      {"!dialogue x", false},    {"QIXWYNH", false},      {"!esc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(reader.RunLine(c.line), c.ok) << c.line;
  // Only the two accepted clock lines move the clock: 250 + 10.
  EXPECT_EQ(win::ClockNow(), clock + 260);
  // The answers wait for the next boxes, in order.
  EXPECT_EQ(MessageBoxW(nullptr, L"a", L"", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"b", L"", MB_YESNO), IDNO);
  std::wstring t = win::CommandLineText();
  EXPECT_NE(t.find(L"!clock needs a whole number of milliseconds"), std::wstring::npos);
  EXPECT_NE(t.find(L"not a dialog input: QIXWYNH"), std::wstring::npos);
  EXPECT_NE(t.find(L"no dialog is open"), std::wstring::npos);
  // Queued answers and output are cleared so they do not reach later tests.
  win::CommandLineClear();
  win::MessageBoxesClear();
}

TEST(DialogScript, SourceSkipsCommentsAndEndsWithTheScript) {
  std::vector<std::string> lines{"# a comment", "", "   ", "!box ok", "!clock 5", "# end"};
  size_t next = 0;
  win::DialogScriptReader reader([&](std::string* line) {
    if (next >= lines.size()) return false;
    *line = lines[next++];
    return true;
  });
  // Source reads lines until one makes a step. Comments and blank lines are skipped and !box only
  // queues an answer, so !clock 5 is the step and next stops at 5, before "# end".
  win::DialogInputSource source = reader.Source();
  std::uint64_t clock = win::ClockNow();
  // One step: the box answer waits; the clock step is the step.
  EXPECT_TRUE(source(nullptr));
  EXPECT_EQ(next, 5u);
  EXPECT_EQ(win::ClockNow(), clock + 5);
  // The last comment line is skipped and the script ends; every later call keeps returning false.
  EXPECT_FALSE(source(nullptr));
  EXPECT_FALSE(source(nullptr));
  // The queued ok answer was never taken by a box, so it is cleared.
  win::MessageBoxesClear();
}

TEST(DialogScript, ReadsLinesOfAFile) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The three leading bytes must not reach the first line. A CR before LF is dropped, and a last
  // line without a break is still returned.
  std::fputs("\xEF\xBB\xBF!box ok\r\nsecond\nlast without break", f);
  std::rewind(f);
  std::string line;
  std::vector<std::string> got;
  while (win::ReadScriptLine(f, &line)) got.push_back(line);
  std::fclose(f);
  EXPECT_EQ(got, (std::vector<std::string>{"!box ok", "second", "last without break"}));
}

}  // namespace
