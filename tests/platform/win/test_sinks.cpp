/*
 * Checks the message box and command line sinks. MessageBoxW answers from a queue of set answers,
 * or else with a default picked by the button type, and records each box with its text, caption,
 * type and answer. MessageBoxA converts its strings through code page 949 first. Command line
 * writes build a transcript and reach a listener while one is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/sinks.h"

namespace {

class SinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::MessageBoxesClear();
    win::CommandLineClear();
  }
  // The listeners set by the tests capture their locals by reference, so they are removed before
  // those locals are gone.
  void TearDown() override {
    win::SetMessageBoxListener({});
    win::SetCommandLineListener({});
    win::MessageBoxesClear();
  }
};

TEST_F(SinksTest, MessageBoxAnswers) {
  struct Case {
    UINT type;
    int answer;
  } defaults[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONWARNING, IDOK},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL, IDYES},
  };
  for (const auto& c : defaults) EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", c.type), c.answer) << c.type;

  // Queued answers go to the next boxes in order, then defaults resume.
  win::QueueMessageBoxAnswer(IDNO);
  win::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, L"first", nullptr, MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, L"second", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, L"third", L"", MB_YESNO), IDYES);

  const auto& boxes = win::MessageBoxes();
  // Seven records: four from the default loop at 0..3, the two queued answers at 4 and 5, and the
  // third box at 6, which got the default IDYES once the queue was empty.
  ASSERT_EQ(boxes.size(), 7u);
  EXPECT_EQ(boxes[4].text, L"first");
  // A null caption is recorded as an empty string; null text at 5 is recorded the same way.
  EXPECT_EQ(boxes[4].caption, L"");
  EXPECT_EQ(boxes[4].answer, IDNO);
  EXPECT_EQ(boxes[5].text, L"");
  EXPECT_EQ(boxes[5].caption, L"second");
  EXPECT_EQ(boxes[6].type, static_cast<UINT>(MB_YESNO));
}

TEST_F(SinksTest, NarrowMessageBoxIsCodePage949) {
  std::vector<std::wstring> seen;
  win::SetMessageBoxListener([&](const win::MessageBoxRecord& r) { seen.push_back(r.text); });
  MessageBoxA(nullptr, "\xC7\xD1\xB1\xDB", "\xBA\xCE", MB_OK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], L"한글");
  EXPECT_EQ(win::MessageBoxes().back().caption, L"부");
}

TEST_F(SinksTest, CommandLineTranscriptAndListener) {
  std::wstring heard;
  win::SetCommandLineListener([&](std::wstring_view t) { heard.append(t); });
  win::CommandLineWrite(L"\nCommand: ");
  win::CommandLineWrite(L"한글");
  EXPECT_EQ(win::CommandLineText(), L"\nCommand: 한글");
  EXPECT_EQ(heard, L"\nCommand: 한글");
  win::SetCommandLineListener({});
  win::CommandLineWrite(L"x");
  EXPECT_EQ(heard, L"\nCommand: 한글");
  win::CommandLineClear();
  EXPECT_EQ(win::CommandLineText(), L"");
}

}  // namespace
