// The command list: the pointer file YIVCMDS.JSON in the install folder names
// the command file, whose "main" object is the product's header and whose
// "commands" array lists the part commands of the command window.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <json/json.h>

#include "settings/folders.h"
#include "settings/jsonread.h"

// The header. title[0] is the Korean title (key "title"), title[1] the
// English one (key "etitle"); the `english` option indexes the pair.
struct tagLIST_MAIN_DATA {
  std::wstring cmd;
  std::wstring title[2];
  std::wstring version;
  int height = 0;
  int width = 0;
  std::wstring image;
  std::wstring url;
  int code = 0;
  std::wstring commands;
  std::wstring menu;

  tagLIST_MAIN_DATA();
  ~tagLIST_MAIN_DATA();
};

// One item of the command window's list; the built-in items have an empty `arx`.
struct tagLIST_ITEM_DATA {
  std::wstring cmd;
  std::wstring title[2];
  std::wstring arx;
  int disable = 0;

  tagLIST_ITEM_DATA();
  ~tagLIST_ITEM_DATA();
};

// The message boxes shown for a file that cannot be read or parsed.
inline constexpr const wchar_t* kSpecOpenFailedMessage = L"spec file open filed!!";
inline constexpr const wchar_t* kParseFailedMessage = L"Failed to parse configuration\n";

// The pointer file's path: InstallFolder followed by "YIVCMDS.JSON".
std::wstring CommandListPath();

// The command window's titles (0 Korean, 1 English) and code from the
// command file header, kept at initialisation for the life of the plug-in
// (each plug-in links its own copy). The drawing plug-in finds the command
// window by them.
extern std::wstring AppTitles[2];
extern int AppCode;
// Reads the header through the pointer file at CommandListPath() (as
// LoadCommandListMain) and keeps its titles and code in AppTitles and
// AppCode; answers the header.
tagLIST_MAIN_DATA LoadAppHeader();

// Reads the pointer file and fills the header from the command file it names.
// A file that cannot be read or parsed shows its message box and leaves the
// header as it was.
void LoadCommandListMain(std::wstring path, tagLIST_MAIN_DATA& data);
// Fills the header from the "main" object of a command file.
void LoadCommandFileMain(const std::wstring& path, tagLIST_MAIN_DATA& data);
// Copies every key the "main" object holds into its field; absent keys, and
// keys whose value has another type, leave the field as it was.
void FillListMainData(tagLIST_MAIN_DATA& data, Json::Value main);

// The command window's loader: reads the pointer file at `pointerPath`, then
// the command file it names, filling the header and appending the items and
// the three built-in items to `items` (never cleared). On a file that
// cannot be read or parsed it shows the message box and appends nothing.
void LoadCommandList(const std::wstring& pointerPath, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items);
// The second half of LoadCommandList, from the command file's name relative
// to InstallFolder.
void LoadCommandFile(const std::wstring& name, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items);

// Text-level parts of the readers (no files, no message boxes). Each answers
// false where the readers show "Failed to parse configuration\n"; a text that
// is no JSON leaves where it failed in *syntax when given (which the readers
// print after the file's path).
// The command file name of a pointer file; empty when it has no "commands".
// A name that is not inside the install folder (IsNameInsideFolder) is
// refused.
bool ParsePointerFile(const std::string& text, std::wstring& commandFileName,
                      JsonSyntaxError* syntax = nullptr);
// The header and, when `items` is given, the listed items of a command file
// (without the built-in items). All or nothing: on false nothing is changed.
// Refused: an item cmd that is no command name of 1 to kMaxItemCommand
// characters, a header cmd longer than kMaxItemCommand - 4 (or not a command
// name), and arx, menu or image names that leave the install folder.
bool ParseCommandFile(const std::string& text, tagLIST_MAIN_DATA& main,
                      std::vector<tagLIST_ITEM_DATA>* items, JsonSyntaxError* syntax = nullptr);
// Appends the three built-in items (options, layer options, web site).
void AppendBuiltInItems(const tagLIST_MAIN_DATA& main, std::vector<tagLIST_ITEM_DATA>& items);
// An item's cmd becomes the command "C:<cmd>" (at most 255 characters with
// its terminator) and is typed into the host's command line.
inline constexpr std::size_t kMaxItemCommand = 253;
// True when the text has minLength to maxLength characters, each an ASCII
// letter, a digit, '_' or '-'.
bool IsCommandName(const std::wstring& name, std::size_t minLength, std::size_t maxLength);
// True when a file name is empty (none given) or names a file inside the
// install folder (IsNameInsideFolder).
inline bool IsAbsentOrInsideFolder(const std::wstring& name) { return name.empty() || IsNameInsideFolder(name); }
