/*
 * Tests the two-step loading of the command list. A pointer file, YIVCMDS.JSON in the install
 * folder, names a command file through its "commands" key. LoadCommandList reads that file's
 * header into tagLIST_MAIN_DATA and appends its items, followed by three built-in items.
 * LoadCommandListMain reads only the header, and LoadCommandFile starts from a command file name
 * directly. ParseCommandFile works on text and records each unusable value as a CommandFileNote.
 * Failures show one message box and keep the header as it was, while entries that are passed over
 * are said on the command line in the session's language.
 */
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
  // The pointer names "Cmds\\pdv.json" while the file is written as "cmds/PDV.json", and the load
  // still finds it.
  Put("YIVCMDS.JSON", "{\"commands\": \"Cmds\\\\pdv.json\"}");
  Put("cmds/PDV.json", kCommandFile);
  tagLIST_MAIN_DATA main;
  std::vector<tagLIST_ITEM_DATA> items;
  LoadCommandList(CommandListPath(), main, items);
  EXPECT_TRUE(win::MessageBoxes().empty()) << win::WideToUtf8(MessageTexts());

  EXPECT_EQ(main.cmd, L"PDV");
  // title[0] comes from "title", converted from code page 949, and title[1] comes from "etitle".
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

  // Items keep the file's order and are followed by the three built-in items. Item J has a single
  // title, so its English title is empty, and without "disable" it reads 0.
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
  // This is asserted so that the indexed checks below stay in range.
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
  // Keys that are absent leave the default-constructed fields empty or 0.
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
  // LoadCommandFile skips the pointer file and takes the command file name relative to the install
  // folder. A file with only "main" still gets the built-in items.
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
    // Each case shows exactly one message box, with the parse-failed text.
    EXPECT_EQ(MessageTexts(), std::wstring(kParseFailedMessage) + L"|") << c.name;
    EXPECT_EQ(win::CommandLineText(), c.said) << c.name;
    win::MessageBoxesClear();
  }
}

TEST_F(CommandList, FailuresShowTheirMessageAndKeepTheHeader) {
  // The open-failed message covers a missing or empty pointer file, a null root, no "commands"
  // key, and a command file that is missing or names a folder. Malformed JSON, an array root, a
  // non-string "commands", and paths that leave the install folder through "..", a drive letter or
  // a leading slash of either kind take the parse message.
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
  };
  // The "sub" folder gives the names-a-folder case a real directory to point at.
  std::filesystem::create_directories(install_ + "/sub");
  for (const auto& c : cases) {
    // The pointer is removed on each pass so that the "no pointer file" case does not see the one
    // left by an earlier case.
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
    // Seeing "OLD" here shows that no header was taken from any file on a failure.
    EXPECT_EQ(main.cmd, L"OLD") << c.name;
    // On any failure not even the built-in items are added.
    EXPECT_TRUE(items.empty()) << c.name;

    win::MessageBoxesClear();
    // The header-only reader shows the same message and also keeps the header.
    LoadCommandListMain(CommandListPath(), main);
    EXPECT_EQ(MessageTexts(), c.messages) << c.name;
    EXPECT_EQ(main.cmd, L"OLD") << c.name;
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
  std::vector<CommandFileNote> notes;
  // The JSON itself is well formed, so parsing succeeds. Wrong-typed values count as absent and
  // leave their fields as they were.
  ASSERT_TRUE(ParseCommandFile(text, main, &items, nullptr, &notes));
  // Each value that is there but cannot be read is noted with its place; a
  // null counts as absent.
  std::vector<std::wstring> keys;
  for (const auto& n : notes) {
    // Every note is kUnreadable except main.image, which is noted as not code page 949.
    EXPECT_EQ(n.kind, n.key == L"main.image" ? CommandFileNote::Kind::kNotCodePage949
                                             : CommandFileNote::Kind::kUnreadable)
        << win::WideToUtf8(n.key);
    EXPECT_GT(n.line, 0) << win::WideToUtf8(n.key);
    keys.push_back(n.key);
  }
  // Notes follow document order, and the null "version" makes none. Item keys count from 1, so
  // commands[1] is item A and commands[2].title[1] is the number 1 in B's title. Out-of-range
  // values are noted: 4294967296 for "code" and -3 for "width". So are a string "1" and false for
  // "disable", while 2.7 is read.
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"main.cmd", L"main.title", L"main.height", L"main.width",
                                             L"main.image", L"main.url", L"main.code", L"main.menu",
                                             L"commands[1].title", L"commands[1].arx", L"commands[1].disable",
                                             L"commands[2].title[1]", L"commands[3].disable"}));
  // The column is where the value starts. In {"main": {"cmd": 5 the brace is column 1, "main"
  // spans 2 to 7, the colon is 8, the next brace is 10, "cmd" spans 11 to 15, and the 5 falls in
  // column 18.
  EXPECT_EQ(notes[0].line, 1);
  EXPECT_EQ(notes[0].column, 18);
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
  // 4294967295 fills 32 bits, so stored in the int it reads as -1. Omitting the notes argument is
  // allowed.
  ASSERT_TRUE(ParseCommandFile("{\"main\": {\"code\": 4294967295}}", big, nullptr));
  EXPECT_EQ(big.code, -1);
}

// An item's cmd is typed into the host and names its commands; the header's
// cmd prefixes the built-in items' cmds; module, menu and icon strip are files
// of the product. What will not do costs its own entry, never the file.
TEST(CommandFileText, EntriesThatWillNotDoArePassedOverAlone) {
  // Item cmds may have up to 253 characters and header cmds up to 249. 249 is 253 less the four
  // characters of "OPTL", the longest suffix the header's cmd gets among the built-in items.
  const std::string l253(253, 'Q'), l249(249, 'Q');
  using K = CommandFileNote::Kind;
  struct Case {
    std::string main;   // members of "main"
    std::string items;  // elements of "commands", each after a good item "G"
    std::wstring cmd;   // the header's cmd after reading (it was "OLD")
    std::vector<std::wstring> cmds;  // the items read
    std::vector<std::pair<K, std::wstring>> notes;
  } cases[] = {
      {"\"cmd\": \"QIXWYN\"", ", {\"cmd\": \"QIXWYNH\"}, {\"cmd\": \"a-b_9\"}", L"QIXWYN", {L"G", L"QIXWYNH", L"a-b_9"}, {}},
      {"", ", {\"cmd\": \"" + l253 + "\"}", L"OLD", {L"G", std::wstring(253, L'Q')}, {}},
      {"", ", {\"cmd\": \"" + l253 + "Q\"}", L"OLD", {L"G"}, {{K::kNotCommandName, L"commands[2]"}}},
      {"", ", {\"cmd\": \"\"}, {\"cmd\": \"H\"}", L"OLD", {L"G", L"H"}, {{K::kNotCommandName, L"commands[2]"}}},
      {"", ", {\"title\": [\"no cmd\"]}", L"OLD", {L"G"}, {{K::kNoCommand, L"commands[2]"}}},
      {"", ", \"not an item\"", L"OLD", {L"G"},
       {{K::kUnreadable, L"commands[2]"}, {K::kNoCommand, L"commands[2]"}}},
      {"", ", {\"cmd\": \"A B\"}, {\"cmd\": \"A\\nLINE\"}, {\"cmd\": \"(command)\"}, {\"cmd\": \"\xC7\xB0\"}",
       L"OLD", {L"G"},
       {{K::kNotCommandName, L"commands[2]"}, {K::kNotCommandName, L"commands[3]"},
        {K::kNotCommandName, L"commands[4]"}, {K::kNotCommandName, L"commands[5]"}}},
      {"", ", {\"cmd\": \"H\", \"arx\": \"..\\\\evil.arx\"}, {\"cmd\": \"J\", \"arx\": \"..\\\\2010\\\\J.arx\"}",
       L"OLD", {L"G", L"J"}, {{K::kOutsideFolders, L"commands[2]"}}},
      {"\"cmd\": \"" + l249 + "\"", "", std::wstring(249, L'Q'), {L"G"}, {}},
      {"\"cmd\": \"" + l249 + "Q\"", "", L"OLD", {L"G"}, {{K::kNotCommandName, L"main.cmd"}}},
      {"\"cmd\": \"QIX WYN\", \"code\": 7", "", L"OLD", {L"G"}, {{K::kNotCommandName, L"main.cmd"}}},
      {"\"cmd\": \"\"", "", L"", {L"G"}, {}},
      {"\"menu\": \"QIXWYN.MNU\", \"image\": \"icons\\\\QIXWYN\"", "", L"OLD", {L"G"}, {}},
      {"\"menu\": \"..\\\\MENU\\\\QIXWYN.MNU\", \"image\": \"..\\\\SLD\\\\QIXWYN\"", "", L"OLD", {L"G"}, {}},
      {"\"menu\": \"..\\\\QIXWYN.MNU\", \"image\": \"..\\\\..\\\\x\\\\QIXWYN\"", "", L"OLD", {L"G"},
       {{K::kOutsideFolders, L"main.menu"}, {K::kOutsideFolders, L"main.image"}}},
      {"\"image\": \"C:\\\\x\"", "", L"OLD", {L"G"}, {{K::kOutsideFolders, L"main.image"}}},
  };
  // Item and header cmds allow letters, digits, '-' and '_'. A space, a newline, parentheses or
  // non-ASCII text refuse the name. A non-object item is noted both as unreadable and as having no
  // command. Folders beside the install folder such as 2010, MENU and SLD count as the product's.
  // The parent folder, anything higher, and drive paths do not.
  for (const auto& c : cases) {
    // Each case's file opens with a good item "G", so the case's own entries start at commands[2].
    // G being read every time shows that a bad entry never costs the rest.
    const std::string text = "{\"main\": {" + c.main + "}, \"commands\": [{\"cmd\": \"G\"}" + c.items + "]}";
    tagLIST_MAIN_DATA main;
    // The header's cmd and menu are preset so a refused value visibly keeps them. An empty "cmd"
    // is accepted and clears the header's cmd.
    main.cmd = L"OLD";
    main.menu = L"old.mnu";
    std::vector<tagLIST_ITEM_DATA> items;
    std::vector<CommandFileNote> notes;
    ASSERT_TRUE(ParseCommandFile(text, main, &items, nullptr, &notes)) << text;
    EXPECT_EQ(main.cmd, c.cmd) << text;
    std::vector<std::wstring> cmds;
    for (const auto& item : items) cmds.push_back(item.cmd);
    EXPECT_EQ(cmds, c.cmds) << text;
    std::vector<std::pair<K, std::wstring>> got;
    for (const auto& n : notes) got.emplace_back(n.kind, n.key);
    // Notes are compared as ordered (kind, key) pairs.
    EXPECT_EQ(got, c.notes) << text;
    // A refused menu name leaves the menu as it was.
    for (const auto& n : notes) {
      if (n.key == L"main.menu") {
        EXPECT_EQ(main.menu, L"old.mnu");
      }
    }
  }
}

// The command window's reader loads every other item and the built-in
// items, and says each entry it does not use on one line; the header-only
// reader says only values that cannot be read, after the parse message.
TEST_F(CommandList, EntriesNotUsedAreSaidOneLineEach) {
  Put("YIVCMDS.JSON", "{\"commands\": \"pdv.json\"}");
  // Five entries are unusable here: the string "code", a menu outside the folders, item 2 without
  // "cmd", item 3's arx outside the folders, and item 4's "disable" of -1.
  Put("pdv.json",
      "{\"main\": {\"cmd\": \"PDV\", \"code\": \"7\", \"etitle\": \"Parts\",\n"
      "          \"menu\": \"..\\\\..\\\\PDV.MNU\"},\n"
      " \"commands\": [\n"
      "  {\"cmd\": \"H\", \"title\": [\"\xC7\xEF\", \"Helical\"], \"arx\": \"QixWyn.arx\"},\n"
      "  {\"title\": [\"\xC1\xD2\", \"Jaw\"], \"arx\": \"QixWyn.arx\"},\n"
      "  {\"cmd\": \"D\", \"title\": [\"\xB5\xF0\"], \"arx\": \"..\\\\..\\\\QixWyn.arx\"},\n"
      "  {\"cmd\": \"O\", \"title\": [\"\xBF\xC3\", \"Oldham\"], \"disable\": -1}\n"
      " ]}");
  const std::wstring file = L"C:\\Pardovane\\2010x64\\pdv.json";
  struct Language {
    bool english;
    std::wstring lines;
  } languages[] = {
      {true,
       L"\n" + file + L": the value of main.code (line 1, column 33) cannot be read and is not used." +
           L"\n" + file + L": main.menu is not used: \"..\\..\\PDV.MNU\" names a file outside the product's folders;"
                          L" it is not read." +
           L"\n" + file + L": item 2 \"Jaw\" is passed over: it has no \"cmd\"." +
           L"\n" + file + L": item 3 \"디\" is passed over: \"..\\..\\QixWyn.arx\" names a file outside the "
                          L"product's folders; it is not read." +
           L"\n" + file + L": the value of commands[4].disable (line 7, column 54) cannot be read and is not used."},
      {false,
       L"\n" + file + L": main.code(1행 33열)의 값을 읽을 수 없어 쓰지 않습니다." +
           L"\n" + file + L": main.menu 값을 쓰지 않습니다. \"..\\..\\PDV.MNU\"은(는) 제품 폴더 밖의 "
                          L"파일을 가리키므로 읽지 않습니다." +
           L"\n" + file + L": 2번째 항목 \"죠\"을(를) 건너뜁니다. \"cmd\"가 없습니다." +
           L"\n" + file + L": 3번째 항목 \"디\"을(를) 건너뜁니다. \"..\\..\\QixWyn.arx\"은(는) 제품 폴더 밖의 "
                          L"파일을 가리키므로 읽지 않습니다." +
           L"\n" + file + L": commands[4].disable(7행 54열)의 값을 읽을 수 없어 쓰지 않습니다."},
  };
  // The language is saved and restored so that later tests keep the setting they started with.
  const bool wasEnglish = win::UserTextEnglish();
  for (const Language& l : languages) {
    win::SetUserTextEnglish(l.english);
    win::CommandLineClear();
    win::MessageBoxesClear();
    tagLIST_MAIN_DATA main;
    std::vector<tagLIST_ITEM_DATA> items;
    LoadCommandList(CommandListPath(), main, items);
    // Even though the file is loaded, these notes come with the one parse-failed message box.
    EXPECT_EQ(MessageTexts(), std::wstring(kParseFailedMessage) + L"|");
    EXPECT_EQ(win::CommandLineText(), l.lines);
    EXPECT_EQ(main.cmd, L"PDV");
    EXPECT_EQ(main.title[1], L"Parts");
    // Unused values are not taken, so code stays 0 and menu stays empty.
    EXPECT_EQ(main.code, 0);
    EXPECT_EQ(main.menu, L"");
    std::vector<std::wstring> cmds;
    for (const auto& item : items) cmds.push_back(item.cmd);
    EXPECT_EQ(cmds, (std::vector<std::wstring>{L"H", L"O", L"PDVOPT", L"PDVOPTL", L"PDVWEB"}));
    // O's "disable" of -1 is unreadable and reads as 0.
    EXPECT_EQ(items[1].disable, 0);

    win::CommandLineClear();
    win::MessageBoxesClear();
    tagLIST_MAIN_DATA header;
    LoadCommandListMain(CommandListPath(), header);
    EXPECT_EQ(MessageTexts(), std::wstring(kParseFailedMessage) + L"|");
    // The header-only reader says only the first line, the unreadable main.code. Searching from
    // index 1 skips the leading newline, so the cut ends right before the second line.
    EXPECT_EQ(win::CommandLineText(), l.lines.substr(0, l.lines.find(L"\n", 1)));
    EXPECT_EQ(header.cmd, L"PDV");
    EXPECT_EQ(header.title[1], L"Parts");
  }
  win::SetUserTextEnglish(wasEnglish);
}

}  // namespace
