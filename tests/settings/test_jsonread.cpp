// Where a text stops being JSON, as the readers pass it on.
#include <gtest/gtest.h>

#include <string>

#include "settings/jsonread.h"

namespace {

// Where ParseJson is expected to stop: a line and column counted from 1, the reader's own message,
// and the place written as a Korean message writes it.
struct SyntaxCase {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* message;
  const wchar_t* korean;  // the place as a Korean message gives it
};
void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

class JsonSyntaxErrors : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(JsonSyntaxErrors, GiveTheReadersLineAndColumn) {
  const SyntaxCase& c = GetParam();
  // root starts as 7, so the check below can see that a failed parse leaves it unchanged.
  Json::Value root(7);
  JsonSyntaxError e;
  EXPECT_FALSE(ParseJson(c.text, root, &e));
  EXPECT_EQ(root, Json::Value(7));  // left as it was
  EXPECT_EQ(e.line, c.line);
  EXPECT_EQ(e.column, c.column);
  EXPECT_EQ(e.message, c.message);
  // The second argument picks the language: 0 gives the Korean place form and 1 the English "line,
  // column" form, each followed by the message.
  EXPECT_EQ(JsonErrorPlace(e, 0), c.korean);
  EXPECT_EQ(JsonErrorPlace(e, 1), L"line " + std::to_wstring(c.line) + L", column " + std::to_wstring(c.column) +
                                      L": " + std::wstring(c.message, c.message + std::char_traits<char>::length(c.message)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonSyntaxErrors,
    ::testing::Values(
        SyntaxCase{"cut_short", "{\"k\": [", 1, 8, "Syntax error: value, object or array expected.",
                   L"1행 8열: Syntax error: value, object or array expected."},
        SyntaxCase{"no_json", "not json", 1, 1, "Syntax error: value, object or array expected.",
                   L"1행 1열: Syntax error: value, object or array expected."},
        SyntaxCase{"missing_colon", "{\"a\": 1,\n \"b\" 2}", 2, 6, "Missing ':' after object member name",
                   L"2행 6열: Missing ':' after object member name"},
        SyntaxCase{"double_comma", "{\n  // a comment\n  \"a\": [1, 2,,]\n}", 3, 14,
                   "Syntax error: value, object or array expected.",
                   L"3행 14열: Syntax error: value, object or array expected."},
        SyntaxCase{"bad_escape", "{\"a\": \"\\q\"}", 1, 7, "Bad escape sequence in string",
                   L"1행 7열: Bad escape sequence in string"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three hundred open brackets fail on depth rather than at a place, so line stays 0 and the
// English form is the message alone.
TEST(JsonSyntaxErrors, NestingTooDeepHasNoPlace) {
  Json::Value root;
  JsonSyntaxError e;
  EXPECT_FALSE(ParseJson(std::string(300, '['), root, &e));
  EXPECT_EQ(e.line, 0);
  EXPECT_FALSE(e.message.empty());
  EXPECT_EQ(JsonErrorPlace(e, 1), std::wstring(e.message.begin(), e.message.end()));
  // Valid JSON leaves no error.
  JsonSyntaxError none;
  EXPECT_TRUE(ParseJson("{\"a\": [1]}", root, &none));
  EXPECT_EQ(none.line, 0);
  EXPECT_EQ(none.message, "");
}

}  // namespace
