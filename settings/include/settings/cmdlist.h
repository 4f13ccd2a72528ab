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
// header as it was. Of the command file's notes it says those of values that
// cannot be read; the command window's reader says the rest.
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
// Every entry not used is said on the command line (CommandFileNote).
void LoadCommandList(const std::wstring& pointerPath, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items);
// The second half of LoadCommandList, from the command file's name relative
// to InstallFolder.
void LoadCommandFile(const std::wstring& name, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items);

// One entry of a command file that is not used, and why. The readers say
// each on the command line (CommandFileNoteText); a value of the wrong JSON
// kind (kUnreadable) also shows "Failed to parse configuration\n" once.
struct CommandFileNote {
  enum class Kind {
    kUnreadable,      // a value of another JSON kind
    kNotCodePage949,  // a text whose bytes are no code page 949 text
    kNoCommand,       // an item without a usable "cmd": the item is passed over
    kNotCommandName,  // a cmd that cannot be a command name
    kOutsideFolders,  // a file name that leaves the product's folders
  };
  Kind kind = Kind::kUnreadable;
  std::wstring key;    // "main.menu", "commands[3].arx" (positions from 1)
  int item = 0;        // the item's position in "commands" from 1; 0 for the header
  std::wstring title[2];  // an item's titles (0 Korean, 1 English)
  std::wstring value;  // the refused cmd or file name
  int line = 0, column = 0;  // where the value stands in the file (the first two kinds)
};
// The line for a note of the file at `path`, in the current language.
std::wstring CommandFileNoteText(const std::wstring& path, const CommandFileNote& note);

// Text-level parts of the readers (no files, no message boxes). Each answers
// false where the readers show "Failed to parse configuration\n"; a text that
// is no JSON leaves where it failed in *syntax when given (which the readers
// print after the file's path).
// The command file name of a pointer file; empty when it has no "commands".
// A name outside the product's folders (IsNameInProductFolders) is refused.
bool ParsePointerFile(const std::string& text, std::wstring& commandFileName,
                      JsonSyntaxError* syntax = nullptr);
// The header and, when `items` is given, the listed items of a command file
// (without the built-in items). False only for a text that is no JSON or
// whose root is no object (nothing is changed then). Every other fault costs
// its entry alone, with a note in *notes when given:
// - a value that cannot be read leaves its field as it was;
// - an item without a cmd, with a cmd that is no command name of 1 to
//   kMaxItemCommand characters, or with an arx outside the product's
//   folders is passed over (the items after it keep their order);
// - a header cmd that is no command name of at most kMaxItemCommand - 4
//   characters, and a menu or image name outside the product's folders,
//   leave their field as it was.
bool ParseCommandFile(const std::string& text, tagLIST_MAIN_DATA& main,
                      std::vector<tagLIST_ITEM_DATA>* items, JsonSyntaxError* syntax = nullptr,
                      std::vector<CommandFileNote>* notes = nullptr);
// Appends the three built-in items (options, layer options, web site).
void AppendBuiltInItems(const tagLIST_MAIN_DATA& main, std::vector<tagLIST_ITEM_DATA>& items);
// An item's cmd becomes the command "C:<cmd>" (at most 255 characters with
// its terminator) and is typed into the host's command line.
inline constexpr std::size_t kMaxItemCommand = 253;
// True when the text has minLength to maxLength characters, each an ASCII
// letter, a digit, '_' or '-'.
bool IsCommandName(const std::wstring& name, std::size_t minLength, std::size_t maxLength);
// True when a file name is empty (none given) or names a file of the
// product (IsNameInProductFolders).
inline bool IsAbsentOrInProductFolders(const std::wstring& name) {
  return name.empty() || IsNameInProductFolders(name);
}
