// The keys of a terminal as the host program reads them: lines, Esc and
// Ctrl+C, Tab, the end of input, and key sequences that type nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal.h"

namespace {

using Step = cadhost::KeyReader::Step;

// Every step the bytes give, written as "line:TEXT", "esc", "tab", "end" or
// "wait" (an Esc that may begin a sequence), then the echo of them all.
struct Keys {
  const char* name;
  std::string bytes;
  bool lone;  // no more bytes come after them
  std::vector<std::string> steps;
  std::string echo;
};

void PrintTo(const Keys& k, std::ostream* os) { *os << k.name; }

const Keys kKeys[] = {
    {"ArrowKeysTypeNothing", "\x1B[A\x1B[Bab\x1B[C\x1B[Dc\n", false, {"line:abc"}, "abc"},
    {"FunctionKeysTypeNothing", "\x1BOP\x1B[15~\x1B[1;5Ax\n", false, {"line:x"}, "x"},
    {"EscAloneCancels", "ab\x1B", true, {"esc"}, "ab"},
    {"EscMayBeginASequence", "ab\x1B", false, {"wait"}, "ab"},
    {"EscBeforeAnotherKeyCancelsThenTypesIt", "\x1Bq\n", false, {"esc", "line:q"}, "q"},
    {"ABrokenOffSequenceTypesNothing", "\x1B[1", true, {}, ""},
    {"CtrlCCancelsAndDropsTheLine", "abc\x03" "d\n", false, {"esc", "line:d"}, "abcd"},
    {"CtrlDOnAnEmptyLineEnds", "\x04", false, {"end"}, ""},
    {"CtrlDInALineIsIgnored", "a\x04\n", false, {"line:a"}, "a"},
    {"BackspaceErasesACharacter", "ab\x7F\n", false, {"line:a"}, "ab\b \b"},
    {"BackspaceErasesAWideCharacterWhole", "\xEA\xB0\x80\xEB\x82\x98\x08\n", false, {"line:\xEA\xB0\x80"},
     "\xEA\xB0\x80\xEB\x82\x98\b \b\b \b"},
    {"CtrlUErasesTheLine", "ab\x15" "c\n", false, {"line:c"}, "ab\b \b\b \bc"},
    {"OtherControlKeysTypeNothing", "a\x01\x02" "b\r", false, {"line:ab"}, "ab"},
    // Tab is a key of the prompt; the text typed before it stays on the line.
    {"TabIsAKeyAndKeepsTheLine", "a\tb\n", false, {"tab", "line:ab"}, "ab"},
    {"TabOnAnEmptyLine", "\t\t\n", false, {"tab", "tab", "line:"}, ""},
};

class KeyReaderTest : public ::testing::TestWithParam<Keys> {};

TEST_P(KeyReaderTest, StepsAndEcho) {
  const Keys& k = GetParam();
  cadhost::KeyReader reader;
  reader.Feed(k.bytes);
  std::vector<std::string> steps;
  std::string echo, all;
  for (int guard = 0; guard < 20; ++guard) {
    std::string line;
    const Step s = reader.Next(&line, &echo, k.lone);
    all += echo;
    if (s == Step::None) break;
    steps.push_back(s == Step::Line     ? "line:" + line
                    : s == Step::Escape ? "esc"
                    : s == Step::Tab    ? "tab"
                    : s == Step::End    ? "end"
                                        : "wait");
    if (s == Step::Incomplete) break;
  }
  EXPECT_EQ(steps, k.steps);
  EXPECT_EQ(all, k.echo);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyReaderTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<Keys>& i) { return std::string(i.param.name); });

// A sequence that comes in two reads is still one key.
TEST(KeyReader, ASequenceSplitOverTwoReadsTypesNothing) {
  cadhost::KeyReader reader;
  std::string line, echo;
  reader.Feed("x\x1B");
  EXPECT_EQ(reader.Next(&line, &echo), Step::Incomplete);
  reader.Feed("[A\n");
  EXPECT_EQ(reader.Next(&line, &echo), Step::Line);
  EXPECT_EQ(line, "x");
}

}  // namespace
