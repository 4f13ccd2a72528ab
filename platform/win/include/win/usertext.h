// The system's own user-visible messages (those beyond the product's fixed
// texts), each in Korean and in English, kept in one table.
//
// The language follows the `english` drawing option: Korean until the
// options have been read, then whatever the option file says. The settings
// layer sets it whenever it reads the options; everything else only asks.
//
// A message text holds placeholders {1} ... {9}, replaced by the arguments in
// order; "{{" stands for a literal brace. An argument missing for a
// placeholder leaves it empty.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace win {

// One entry a message. Add new messages at the end of their group; the
// table in usertext.cpp holds the texts, in the same order.
enum class UserText : int {
  kNone = 0,
  // Option and layer files
  kFileWriteFailed,  // {1} path
  kFileSetAside,  // {1} path, {2} name it is kept under
  kFileNotSetAside,  // {1} path
  kSettingsFileUnreadable,  // {1} path
  kOptionAngleDefaulted,  // {1} path, {2} field name
  kLayerNameTooLong,
  // The registry file
  kRegistryNotRegistryFile,  // {1} path
  kRegistryFileIsFolder,  // {1} path
  kRegistryFileNotRegular,  // {1} path
  kRegistryFileUnreadable,  // {1} path, {2} the system's reason
  kRegistryLinesPassedOver,  // {1} path, {2} how many lines, {3} their numbers
  kRegistryFileKeptAside,  // {1} path, {2} name it is kept under
  // JSON files
  kJsonPlace,  // {1} line, {2} column
  kJsonNotValid,  // {1} path, {2} where it failed
  kJsonValueUnreadable,  // {1} file, {2} key, {3} place in the file
  kSpecUnreadable,  // {1} path of the part's specification file
  kSpecNotJson,  // {1} path, {2} where it failed
  // Command list files
  kCommandItemPassedOver,  // {1} file, {2} position, {3} title, {4} reason
  kCommandValueNotUsed,  // {1} file, {2} key, {3} reason
  kReasonNoCommand,
  kReasonNotCommandName,  // {1} the cmd
  // The product's folders
  kFolderNotCodePage949,  // {1} the folder
  kOutsideProductFolders,  // {1} the file name
  // Part scripts
  kScriptTimeBudget,  // {1} seconds
  kScriptEntityBudget,  // {1} entities
  kScriptRefused,  // {1} function name
  kScriptNoState,
  kScriptPathTooLong,  // {1} path
  kScriptUnreadable,  // {1} path
  kScriptFailed,
  kScriptLibrariesFailed,  // {1} the error text
  kScriptApiFailed,  // {1} the error text
  // Part commands and the specification dialog
  kPartNotDrawn,  // {1} why
  kPartCommandFailed,  // {1} why
  kSpecDialogMissing,
  kChooseSize,
  kLinkNotOpened,  // {1} link
  kLayoutLineTooLong,  // {1} path, {2} line number, {3} bytes a line may hold
  // Size tables
  kDaxDamaged,  // {1} path, {2} its length, {3} the length its counts need
  // Layers and entities of a draw
  kLayerNamesReplaced,  // {1} list of: "refused name" -> layer used
  kLinetypeNotUsed,  // {1} linetype, {2} layer made without it
  kLayerNameEmpty,
  kLayerNameRefused,  // {1} name
  kLayerColourNotUsed,  // {1} colour number
  kLayerNotMade,  // {1} name
  kEntityRefused,  // {1} entity type, {2} the drawing's answer
  kSplineDegreeRefused,  // {1} degree
  // Draw-data files and figures
  kDrawDataRootNotObject,  // {1} file name as the script gave it
  kDrawDataNotObject,  // {1} where in the figure
  kDrawDataValueNotNumber,  // {1} where, {2} key
  kDrawDataValueNotInteger,  // {1} where, {2} key
  kDrawDataValueNotText,  // {1} where, {2} key
  kDrawDataValueNotObject,  // {1} where, {2} key
  kDrawDataValueNotList,  // {1} where, {2} key
  kDrawDataShape,  // {1} shape number
  kDrawDataEntry,  // {1} the shape, {2} entry number
  kDrawDataFigureNotList,
  kDrawDataRatioOnFirstPoint,  // {1} shape type
  kDrawDataPolylineArc,  // {1} why
  kDrawDataShapeFailed,  // {1} shape type, {2} why
  // Errors inside a draw
  kIndexOutsideArray,  // {1} index, {2} elements
  kPointsOutsideList,  // {1} function, {2} first, {3} last, {4} points in the list
  kPolylineTwoRunsNeedReturn,  // {1} function
  kNoArcOfBulge,  // {1} function, {2} bulge, {3} chord length
  kNoArcOfRadius,  // {1} function, {2} radius, {3} chord length
  // The command window
  kModuleNameTooLong,  // {1} name, {2} characters it may hold
  kModulePathTooLong,  // {1} path, {2} characters it may hold
  kFunctionNameTooLong,  // {1} name, {2} characters it may hold
  kWebAddressRefused,  // {1} address
  kIconStripPathTooLong,  // {1} path, {2} characters it may hold
  kItemTitleTooLong,  // {1} item's command, {2} characters it may hold
  kMenuGroupNotLoaded,  // {1} group, {2} menu file, {3} error code in hex
  kCommandWindowNotMade,
  kWindowLayoutNotStored,  // {1} registry key under HKEY_CURRENT_USER
  // Values typed into a dialog
  kEnterNumber,
  kEnterWholeNumber,
  kEnterNumberFromTo,  // {1} least, {2} greatest
  kEnterWholeNumberFromTo,  // {1} least, {2} greatest
  kEnterAtMostCharacters,  // {1} characters
  kEnterStorableAngle,  // {1} the greatest angle in degrees
  // The host program
  kHostMachineRootMissing,
  kHostMachineRootInUse,  // {1} folder, {2} process id of the other program
  kHostLockFailed,  // {1} lock file, {2} reason
  kHostDrawingNotOpen,  // why a save failed: no drawing
  kHostSaveAsUnmapped,  // {1} the Windows path typed
  kHostEndedSaved,  // {1} signal, {2} file the drawing went to
  kHostEndedLost,  // {1} signal, {2} why
  kHostEndSaved,  // {1} file the drawing went to
  kHostEndNotSaved,
  kHostEndNotSavedLastFile,  // {1} file SAVE or SAVEAS wrote last
  kHostRecoverySaved,  // {1} recovery file
  kHostRecoveryFailed,  // {1} why each recovery file failed
  kDialogAwaitsAnswer,  // {1} the dialog's caption
  kInputEndedAtPrompt,
  kHostPromptsCancelled,  // {1} how many prompts
  kHostDialogsCancelled,  // {1} how many dialogs
  kHostDialogActionsFailed,  // {1} how many dialog actions
  kDialogActionNoDialog,  // {1} the action
  kDialogActionNoneLeft,  // {1} the dialog's caption and template
  kDialogClosedAfterCancel,  // {1} the dialog's caption and template
  // Host installations (the host program and its installer)
  kHostNoInstallation,  // {1} machine root
  kHostStartupNotRegistered,  // {1} machine root, {2} plug-in file name
  // Files written whole (saves among them)
  kSaveNoFileName,
  kSaveNotRegularFile,  // {1} path
  kSaveCannotCreate,  // {1} path, {2} the system's reason
  kSaveCannotWrite,  // {1} path, {2} the system's reason
  kSaveCannotReplace,  // {1} path, {2} the system's reason
  kSaveNotFolder,  // {1} folder
  kSaveFolderMissing,  // {1} folder
  kSaveTooManyLinks,  // {1} path
  kSaveUnreadableLink,  // {1} path
  // The host's menu files
  kMenuInMenuBar,  // {1} menu
  kMenuFileUnreadable,  // {1} menu file
  kMenuFileRefused,  // {1} menu file, {2} what is wrong
  kMenuGroupLoadedAlready,  // {1} group
  kMenuGroupLoaded,  // {1} group
  kMenuFileLine,  // {1} line number, {2} what is wrong
  kMenuSecondGroup,
  kMenuGroupNoName,
  kMenuBeforeGroup,
  kMenuUnknownSection,  // {1} the section line
  kMenuAliasOutsideHead,
  kMenuLineNoItem,  // {1} the line
  kMenuLabelUnclosed,
  kMenuItemOutsideMenu,
  kMenuWithoutName,
  kMenuNoGroup,
  // The setup program's notes on registry edits and installations
  kSetupCannotCreateKey,  // {1} key path
  kSetupCannotWriteValue,  // {1} value path
  kSetupCannotDeleteKey,  // {1} key path
  kSetupCannotOpenKey,  // {1} key path
  kSetupValueUnreadable,  // {1} value path, {2} error code
  kSetupProfileNameTooLong,  // {1} profiles key path
  kSetupInstallationNameTooLong,  // {1} key path
  kSetupListEntryNoInstallation,  // {1} entry number, {2} entry text
  // The option tool
  kOptionValueRefused,  // {1} field name, {2} value as typed
  kMachineRootNotFolder,  // {1} host path
  kOptionArgumentNoEquals,  // {1} the argument
  kOptionFieldUnknown,  // {1} the name as typed
  kOptionFieldList,  // {1} names of the flags, {2} names of the angles
  // The SAVE and SAVEAS commands
  kSaveDrawingSaved,  // {1} path
  kSaveDrawingNotSaved,  // {1} path, {2} why
  kSaveNeedsFileName,
  kSaveReplaceQuestion,  // {1} path of the file that exists
  kSaveReplaceAnswer,
  kSaveFileKept,  // {1} path of the file that exists
  kCount  // keep last
};

// Korean (false) or English (true) for every message from now on.
void SetUserTextEnglish(bool english);
bool UserTextEnglish();
// The same as the index of a two-language pair: 0 Korean, 1 English.
inline int UserTextLanguage() { return UserTextEnglish() ? 1 : 0; }

// The message in the current language, placeholders filled.
std::wstring Text(UserText id, std::initializer_list<std::wstring_view> args = {});
// The message in the given language (for tests and for callers that hold
// the option themselves).
std::wstring TextIn(bool english, UserText id, std::initializer_list<std::wstring_view> args = {});
// The same as UTF-8, for standard error and the terminal.
std::string TextUtf8(UserText id, std::initializer_list<std::wstring_view> args = {});

// A message kept as its table entry and arguments, to be said later in the
// language of that moment.
struct HeldText {
  UserText id = UserText::kNone;
  std::wstring args[3];
  std::wstring Wide() const { return Text(id, {args[0], args[1], args[2]}); }
  std::string Utf8() const { return TextUtf8(id, {args[0], args[1], args[2]}); }
};

// The raw table entry (placeholders unfilled); nullptr for an id outside the
// table. Tests walk the table through this.
struct UserTextEntry {
  UserText id;
  const wchar_t* korean;
  const wchar_t* english;
};
const UserTextEntry* UserTextTable(int* count);

}  // namespace win
