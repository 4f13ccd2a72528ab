#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine.h"
#include "settings/cmdlist.h"
#include "win/usertext.h"

namespace {

// A command file with comments, Korean titles in code page 949 and every key.
const std::string kCommandFile =
    "// product command file\n"
    "{\n"
    "  \"main\": {\"cmd\": \"PDV\", \"title\": \"\xBA\xCE\xC7\xB0\", \"etitle\": \"Parts\",\n"
    "           \"version\": \"v1.0\", \"height\": 400, \"width\": 120, \"image\": \"icons\",\n"
    "           \"url\": \"http://example.invalid/\", \"code\": 4660, \"commands\": \"x\",\n"
    "           \"menu\": \"PDV.mnu\"},\n"
    "  /* items */\n"
    "  \"commands\": [\n"
    "    {\"cmd\": \"H\", \"title\": [\"\xBA\xCE\", \"Helical\", \"ignored\"], \"arx\": \"QixWyn.arx\",\n"
    "     \"disable\": 1},\n"
    "    {\"cmd\": \"J\", \"title\": [\"\xC7\xB0\"], \"arx\": \"sub\\\\QixWyn.arx\"}\n"
    "  ]\n"
    "}\n";

using CommandList = MachineTest;

TEST_F(CommandList, LoadsHeaderItemsAndBuiltIns) {
  Put("YIVCMDS.JSON", "{\"commands\": \"Cmds\\\\pdv.json\"}");
  Put("cmds/PDV.json", kCommandFile);
  tagLIST_MAIN_DATA main;
  std::vector<tagLIST_ITEM_DATA> items;
  LoadCommandList(CommandListPath(), main, items);
  EXPECT_TRUE(win::MessageBoxes().empty()) << win::WideToUtf8(MessageTexts());

  EXPECT_EQ(main.cmd, L"PDV");
  EXPECT_EQ(main.title[0], L"부품");
  EXPECT_EQ(main.title[1], L"Parts");
  EXPECT_EQ(main.version, L"v1.0");
  EXPECT_EQ(main.height, 400);
  EXPECT_EQ(main.width, 120);
  EXPECT_EQ(main.image, L"icons");
  EXPECT_EQ(main.url, L"http://example.invalid/");
  EXPECT_EQ(main.code, 4660);
  EXPECT_EQ(main.commands, L"x");
  EXPECT_EQ(main.menu, L"PDV.mnu");

  struct Expected {
    std::wstring cmd, korean, english, arx;
    int disable;
  } expected[] = {
      {L"H", L"부", L"Helical", L"QixWyn.arx", 1},
      {L"J", L"품", L"", L"sub\\QixWyn.arx", 0},
      {L"PDVOPT", L"작도옵션", L"Basic Setting", L"", 0},
      {L"PDVOPTL", L"도면옵션", L"Layer Setting", L"", 0},
      {L"PDVWEB", L"웹 사이트", L"Web Site", L"", 0},
  };
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].cmd, expected[i].cmd) << i;
    EXPECT_EQ(items[i].title[0], expected[i].korean) << i;
    EXPECT_EQ(items[i].title[1], expected[i].english) << i;
    EXPECT_EQ(items[i].arx, expected[i].arx) << i;
    EXPECT_EQ(items[i].disable, expected[i].disable) << i;
  }

  // The list is appended to, never cleared.
  LoadCommandList(CommandListPath(), main, items);
  EXPECT_EQ(items.size(), 2 * std::size(expected));
}

TEST_F(CommandList, HeaderOnlyReaderIgnoresItems) {
  Put("YIVCMDS.JSON", "{\"commands\": \"pdv.json\"}");
  Put("pdv.json", "{\"main\": {\"cmd\": \"PDV\", \"etitle\": \"Parts\"}}");
  tagLIST_MAIN_DATA main;
  LoadCommandListMain(CommandListPath(), main);
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(main.cmd, L"PDV");
  EXPECT_EQ(main.title[1], L"Parts");
  EXPECT_EQ(main.title[0], L"");
  EXPECT_EQ(main.code, 0);
  EXPECT_EQ(main.width, 0);
  EXPECT_EQ(main.height, 0);

  // "main" only: the window gets exactly the three built-in items.
  std::vector<tagLIST_ITEM_DATA> items;
  LoadCommandFile(L"pdv.json", main, items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].cmd, L"PDVOPT");

  // A command file that is JSON null holds no keys: the header stays, the
  // built-in items come all the same.
  Put("null.json", "null");
  items.clear();
  LoadCommandFile(L"null.json", main, items);
  EXPECT_TRUE(win::MessageBoxes().empty()) << win::WideToUtf8(MessageTexts());
  EXPECT_EQ(main.cmd, L"PDV");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].cmd, L"PDVWEB");
}

// A pointer or command file that is no JSON is named on the command line
// with the reader's line and column; one refused for its content is not.
TEST_F(CommandList, FilesThatAreNoJsonAreNamedWithLineAndColumn) {
  struct Case {
    const char* name;
    const char* pointer;
    const char* commandFile;
    std::wstring said;
  } cases[] = {
      {"pointer", "{\n  \"commands\" \"pdv.json\"}", "{}",
       L"\nC:\\Pardovane\\2010x64\\YIVCMDS.JSON 파일이 올바른 JSON이 아닙니다(2행 14열: Missing ':' after "
       L"object member name)"},
      {"command file", "{\"commands\": \"pdv.json\"}", "{\"main\": [1 2]}",
       L"\nC:\\Pardovane\\2010x64\\pdv.json 파일이 올바른 JSON이 아닙니다(1행 13열: Missing ',' or ']' in "
       L"array declaration)"},
      {"refused content", "{\"commands\": \"..\\\\x.json\"}", "{}", L""},
  };
  win::SetUserTextEnglish(false);  // the session's language before the options are read
  for (const Case& c : cases) {
    Put("YIVCMDS.JSON", c.pointer);
    Put("pdv.json", c.commandFile);
    win::CommandLineClear();
    tagLIST_MAIN_DATA main;
    std::vector<tagLIST_ITEM_DATA> items;
    LoadCommandList(CommandListPath(), main, items);
    EXPECT_EQ(MessageTexts(), std::wstring(kParseFailedMessage) + L"|") << c.name;
    EXPECT_EQ(win::CommandLineText(), c.said) << c.name;
    win::MessageBoxesClear();
  }
}

TEST_F(CommandList, FailuresShowTheirMessageAndKeepTheHeader) {
  const std::wstring kOpen = std::wstring(kSpecOpenFailedMessage) + L"|";
  const std::wstring kParse = std::wstring(kParseFailedMessage) + L"|";
  struct Case {
    const char* name;
    const char* pointer;  // nullptr: no pointer file
    const char* commandFile;
    std::wstring messages;
  } cases[] = {
      {"no pointer file", nullptr, "{}", kOpen},
      {"empty pointer file", "", "{}", kOpen},
      {"pointer not JSON", "{\"commands\": ", "{}", kParse},
      {"pointer root an array", "[\"pdv.json\"]", "{}", kParse},
      {"pointer root null", "null", "{}", kOpen},
      {"pointer without commands", "{}", "{}", kOpen},
      {"pointer commands a number", "{\"commands\": 3}", "{}", kParse},
      {"command file missing", "{\"commands\": \"none.json\"}", "{}", kOpen},
      {"command file names a folder", "{\"commands\": \"sub\"}", "{}", kOpen},
      {"command file not JSON", "{\"commands\": \"pdv.json\"}", "{\"main\": {", kParse},
      {"command file root an array", "{\"commands\": \"pdv.json\"}", "[{\"main\": {}}]", kParse},
      {"parent folder", "{\"commands\": \"..\\\\x.json\"}", "{}", kParse},
      {"parent folder inside", "{\"commands\": \"a\\\\..\\\\..\\\\x.json\"}", "{}", kParse},
      {"drive letter", "{\"commands\": \"C:\\\\x.json\"}", "{}", kParse},
      {"rooted", "{\"commands\": \"\\\\x.json\"}", "{}", kParse},
      {"rooted forward", "{\"commands\": \"/x.json\"}", "{}", kParse},
      {"item module outside", "{\"commands\": \"pdv.json\"}",
       "{\"main\": {\"cmd\": \"NEW\"}, \"commands\": [{\"cmd\": \"H\", \"arx\": \"..\\\\evil.arx\"}]}",
       kParse},
  };
  std::filesystem::create_directories(install_ + "/sub");
  for (const auto& c : cases) {
    std::filesystem::remove(install_ + "/YIVCMDS.JSON");
    if (c.pointer) Put("YIVCMDS.JSON", c.pointer);
    Put("pdv.json", c.commandFile);
    Put("x.json", "{\"main\": {\"cmd\": \"NEW\"}}");
    win::MessageBoxesClear();

    tagLIST_MAIN_DATA main;
    main.cmd = L"OLD";
    std::vector<tagLIST_ITEM_DATA> items;
    LoadCommandList(CommandListPath(), main, items);
    EXPECT_EQ(MessageTexts(), c.messages) << c.name;
    EXPECT_EQ(main.cmd, L"OLD") << c.name;
    EXPECT_TRUE(items.empty()) << c.name;

    win::MessageBoxesClear();
    LoadCommandListMain(CommandListPath(), main);
    if (std::string(c.name) != "item module outside") {
      EXPECT_EQ(MessageTexts(), c.messages) << c.name;
      EXPECT_EQ(main.cmd, L"OLD") << c.name;
    }
  }
}

TEST(CommandFileText, ValuesOfAnotherTypeCountAsAbsent) {
  const std::string text =
      "{\"main\": {\"cmd\": 5, \"title\": [\"x\"], \"etitle\": \"E\", \"height\": \"400\",\n"
      "  \"width\": -3, \"code\": 4294967296, \"version\": null, \"url\": {\"a\": 1},\n"
      "  \"image\": \"\xC7\", \"menu\": true},\n"
      " \"commands\": [\n"
      "  {\"cmd\": \"A\", \"title\": \"not an array\", \"disable\": \"1\", \"arx\": 3},\n"
      "  {\"cmd\": \"B\", \"title\": [1, \"English\"], \"disable\": 2.7},\n"
      "  {\"cmd\": \"C\\u0000D\", \"disable\": false}\n"
      " ]}";
  tagLIST_MAIN_DATA main;
  main.cmd = L"keep";
  main.height = 11;
  main.width = 12;
  main.code = 13;
  main.image = L"keep";
  std::vector<tagLIST_ITEM_DATA> items;
  ASSERT_TRUE(ParseCommandFile(text, main, &items));
  EXPECT_EQ(main.cmd, L"keep");
  EXPECT_EQ(main.title[0], L"");
  EXPECT_EQ(main.title[1], L"E");
  EXPECT_EQ(main.height, 11);
  EXPECT_EQ(main.width, 12);
  EXPECT_EQ(main.code, 13);
  EXPECT_EQ(main.image, L"keep");  // not code page 949
  EXPECT_EQ(main.menu, L"");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].cmd, L"A");
  EXPECT_EQ(items[0].title[0], L"");
  EXPECT_EQ(items[0].arx, L"");
  EXPECT_EQ(items[0].disable, 0);
  EXPECT_EQ(items[1].cmd, L"B");
  EXPECT_EQ(items[1].title[0], L"");
  EXPECT_EQ(items[1].title[1], L"English");
  EXPECT_EQ(items[1].disable, 2);  // a fraction is cut off
  EXPECT_EQ(items[2].cmd, L"C");   // a text ends at its first zero character
  EXPECT_EQ(items[2].disable, 0);

  // Large unsigned values keep their 32 bits.
  tagLIST_MAIN_DATA big;
  ASSERT_TRUE(ParseCommandFile("{\"main\": {\"code\": 4294967295}}", big, nullptr));
  EXPECT_EQ(big.code, -1);
}

// An item's cmd is typed into the host and names its commands; the header's
// cmd prefixes the built-in items' cmds; menu and icon strip lie in the
// install folder. Anything else refuses the whole file.
TEST(CommandFileText, CommandNamesAndFileNames) {
  const std::string l253(253, 'Q'), l249(249, 'Q');
  struct Case {
    std::string main;   // members of "main"
    std::string items;  // elements of "commands"
    bool accepted;
  } cases[] = {
      {"\"cmd\": \"QIXWYN\"", "{\"cmd\": \"QIXWYNH\"}, {\"cmd\": \"a-b_9\"}", true},
      {"", "{\"cmd\": \"" + l253 + "\"}", true},
      {"", "{\"cmd\": \"" + l253 + "Q\"}", false},
      {"", "{\"cmd\": \"\"}", false},
      {"", "{\"title\": [\"no cmd\"]}", false},
      {"", "\"not an item\"", false},
      {"", "{\"cmd\": \"A B\"}", false},
      {"", "{\"cmd\": \"A\\nLINE\"}", false},
      {"", "{\"cmd\": \"(command)\"}", false},
      {"", "{\"cmd\": \"A;B\"}", false},
      {"", "{\"cmd\": \"\xC7\xB0\"}", false},
      {"\"cmd\": \"" + l249 + "\"", "", true},
      {"\"cmd\": \"" + l249 + "Q\"", "", false},
      {"\"cmd\": \"QIX WYN\"", "", false},
      {"\"cmd\": \"\"", "", true},
      {"\"menu\": \"QIXWYN.MNU\", \"image\": \"icons\\\\QIXWYN\"", "", true},
      {"\"menu\": \"..\\\\QIXWYN.MNU\"", "", false},
      {"\"image\": \"C:\\\\x\"", "", false},
  };
  for (const auto& c : cases) {
    const std::string text = "{\"main\": {" + c.main + "}, \"commands\": [" + c.items + "]}";
    tagLIST_MAIN_DATA main;
    main.cmd = L"OLD";
    std::vector<tagLIST_ITEM_DATA> items;
    EXPECT_EQ(ParseCommandFile(text, main, &items), c.accepted) << text;
    if (!c.accepted) {
      EXPECT_EQ(main.cmd, L"OLD") << text;
      EXPECT_TRUE(items.empty()) << text;
    }
  }
}

}  // namespace
