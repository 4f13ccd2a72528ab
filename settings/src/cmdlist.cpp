#include "settings/cmdlist.h"

#include "settings/folders.h"
#include "settings/jsonread.h"
#include "win/sinks.h"
#include "win/usertext.h"

tagLIST_MAIN_DATA::tagLIST_MAIN_DATA() = default;
tagLIST_MAIN_DATA::~tagLIST_MAIN_DATA() = default;
tagLIST_ITEM_DATA::tagLIST_ITEM_DATA() = default;
tagLIST_ITEM_DATA::~tagLIST_ITEM_DATA() = default;

namespace {

void ShowMessage(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

using Notes = std::vector<CommandFileNote>;

// Which notes a reader says: the header-only reader only those of values
// that cannot be read, the command window's reader all of them.
enum class Say { kUnreadable, kAll };

// Reads one of the two files and hands its text to `parse`; shows the
// message of whichever step fails. A file that is no JSON is named on the
// command line with where it failed; entries of it not used are said one
// line each, and values that cannot be read also show the parse message.
template <class Parse>
bool ReadAndParse(const std::wstring& path, Say say, Parse parse) {
  std::string text = ReadAll(path);
  if (text.empty()) {
    ShowMessage(kSpecOpenFailedMessage);
    return false;
  }
  JsonSyntaxError syntax;
  Notes notes;
  if (!parse(text, &syntax, &notes)) {
    ShowMessage(kParseFailedMessage);
    if (!syntax.message.empty())
      win::CommandLineWrite(L"\n" + JsonNotValidText(path, syntax));
    return false;
  }
  bool shown = false;
  for (const CommandFileNote& note : notes) {
    const bool wrongKind = note.kind == CommandFileNote::Kind::kUnreadable;
    const bool unreadable = wrongKind || note.kind == CommandFileNote::Kind::kNotCodePage949;
    if (!unreadable && say != Say::kAll) continue;
    if (wrongKind && !shown) {
      ShowMessage(kParseFailedMessage);
      shown = true;
    }
    win::CommandLineWrite(L"\n" + CommandFileNoteText(path, note));
  }
  return true;
}

// Takes values out of a parsed command file; a value that is there but
// cannot be read is noted with its place and counts as absent. A null value
// counts as absent without a note.
class EntryReader {
 public:
  EntryReader(const std::string& text, Notes* notes) : text_(text), notes_(notes) {}

  void Note(CommandFileNote note) {
    if (notes_) notes_->push_back(std::move(note));
  }
  bool Text(const Json::Value& value, const std::wstring& key, std::wstring& out) {
    if (value.isNull()) return false;
    if (JsonWide(value, out)) return true;
    return Unreadable(value, key, value.isString() ? CommandFileNote::Kind::kNotCodePage949
                                                   : CommandFileNote::Kind::kUnreadable);
  }
  bool Text(const Json::Value& obj, const char* key, const std::wstring& prefix, std::wstring& out) {
    return Text(JsonMember(obj, key), prefix + Widen(key), out);
  }
  bool Number(const Json::Value& obj, const char* key, const std::wstring& prefix, int& out) {
    const Json::Value& v = JsonMember(obj, key);
    if (v.isNull()) return false;
    return JsonUInt(obj, key, out) || Unreadable(v, prefix + Widen(key));
  }
  // A value of another kind than the one the file's layout gives.
  bool Unreadable(const Json::Value& v, const std::wstring& key,
                  CommandFileNote::Kind kind = CommandFileNote::Kind::kUnreadable) {
    CommandFileNote note;
    note.kind = kind;
    note.key = key;
    const JsonSyntaxError place = JsonValuePlace(text_, v);
    note.line = place.line;
    note.column = place.column;
    Note(std::move(note));
    return false;
  }

 private:
  static std::wstring Widen(const char* key) { return std::wstring(key, key + std::char_traits<char>::length(key)); }
  const std::string& text_;
  Notes* notes_;
};

void FillHeader(EntryReader& r, tagLIST_MAIN_DATA& data, const Json::Value& main) {
  const std::wstring p = L"main.";
  r.Text(main, "cmd", p, data.cmd);
  r.Text(main, "title", p, data.title[0]);
  r.Text(main, "etitle", p, data.title[1]);
  r.Text(main, "version", p, data.version);
  r.Number(main, "height", p, data.height);
  r.Number(main, "width", p, data.width);
  r.Text(main, "image", p, data.image);
  r.Text(main, "url", p, data.url);
  r.Number(main, "code", p, data.code);
  r.Text(main, "commands", p, data.commands);
  r.Text(main, "menu", p, data.menu);
}

// The header's cmd prefixes the built-in items' cmds ("OPTL" the longest
// suffix); the menu file and the icon strip are files of the product. A
// value that will not do is noted and leaves its field as `before` held it.
void CheckHeader(EntryReader& r, tagLIST_MAIN_DATA& filled, const tagLIST_MAIN_DATA& before) {
  if (!IsCommandName(filled.cmd, 0, kMaxItemCommand - 4)) {
    r.Note({CommandFileNote::Kind::kNotCommandName, L"main.cmd", 0, {}, filled.cmd});
    filled.cmd = before.cmd;
  }
  const struct {
    const wchar_t* key;
    std::wstring tagLIST_MAIN_DATA::*field;
  } kFiles[] = {{L"main.menu", &tagLIST_MAIN_DATA::menu}, {L"main.image", &tagLIST_MAIN_DATA::image}};
  for (const auto& f : kFiles) {
    if (IsAbsentOrInProductFolders(filled.*f.field)) continue;
    r.Note({CommandFileNote::Kind::kOutsideFolders, f.key, 0, {}, filled.*f.field});
    filled.*f.field = before.*f.field;
  }
}

// One element of "commands" (position from 1); false, with its note, for an
// item that is passed over. The item's cmd names its commands and is typed
// into the host; its module is loaded by its file name.
bool ItemFromJson(EntryReader& r, const Json::Value& v, int position, tagLIST_ITEM_DATA& item) {
  const std::wstring p = L"commands[" + std::to_wstring(position) + L"]";
  if (!v.isObject()) r.Unreadable(v, p);
  const std::wstring k = p + L".";
  const bool hasCmd = r.Text(v, "cmd", k, item.cmd);
  const Json::Value& title = JsonMember(v, "title");
  if (title.isArray()) {
    for (Json::ArrayIndex i = 0; i < title.size() && i < 2; ++i)
      r.Text(title[i], k + L"title[" + std::to_wstring(i + 1) + L"]", item.title[i]);
  } else if (!title.isNull()) {
    r.Unreadable(title, k + L"title");
  }
  r.Text(v, "arx", k, item.arx);
  r.Number(v, "disable", k, item.disable);
  CommandFileNote note{CommandFileNote::Kind::kNoCommand, p, position, {item.title[0], item.title[1]}, {}};
  if (hasCmd && !IsCommandName(item.cmd, 1, kMaxItemCommand)) {
    note.kind = CommandFileNote::Kind::kNotCommandName;
    note.value = item.cmd;
  } else if (hasCmd && !IsAbsentOrInProductFolders(item.arx)) {
    note.kind = CommandFileNote::Kind::kOutsideFolders;
    note.value = item.arx;
  } else if (hasCmd) {
    return true;
  }
  r.Note(std::move(note));
  return false;
}

// A parsed file whose root can hold keys: an object, or `null`, which holds
// none. Any other root is refused with the parse message.
bool ParseRoot(const std::string& text, Json::Value& root, JsonSyntaxError* syntax) {
  return ParseJson(text, root, syntax) && (root.isObject() || root.isNull());
}

}  // namespace

std::wstring CommandFileNoteText(const std::wstring& path, const CommandFileNote& note) {
  using win::UserText;
  std::wstring reason;
  switch (note.kind) {
    case CommandFileNote::Kind::kUnreadable:
    case CommandFileNote::Kind::kNotCodePage949:
      return win::Text(UserText::kJsonValueUnreadable,
                       {path, note.key, JsonPlaceText(note.line, note.column, win::UserTextLanguage())});
    case CommandFileNote::Kind::kNoCommand:
      reason = win::Text(UserText::kReasonNoCommand);
      break;
    case CommandFileNote::Kind::kNotCommandName:
      reason = win::Text(UserText::kReasonNotCommandName, {note.value});
      break;
    case CommandFileNote::Kind::kOutsideFolders:
      reason = win::Text(UserText::kOutsideProductFolders, {note.value});
      break;
  }
  if (note.item == 0) return win::Text(UserText::kCommandValueNotUsed, {path, note.key, reason});
  // The title in the current language, else the other one.
  const int language = win::UserTextLanguage();
  const std::wstring& title = note.title[language].empty() ? note.title[1 - language] : note.title[language];
  return win::Text(UserText::kCommandItemPassedOver, {path, std::to_wstring(note.item), title, reason});
}

bool IsCommandName(const std::wstring& name, std::size_t minLength, std::size_t maxLength) {
  if (name.size() < minLength || name.size() > maxLength) return false;
  for (wchar_t c : name) {
    bool ok = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
              c == L'-';
    if (!ok) return false;
  }
  return true;
}

std::wstring CommandListPath() { return std::wstring(InstallFolder) + L"YIVCMDS.JSON"; }

std::wstring AppTitles[2];
int AppCode = 0;

tagLIST_MAIN_DATA LoadAppHeader() {
  tagLIST_MAIN_DATA header;
  LoadCommandListMain(CommandListPath(), header);
  AppTitles[0] = header.title[0];
  AppTitles[1] = header.title[1];
  AppCode = header.code;
  return header;
}

void FillListMainData(tagLIST_MAIN_DATA& data, Json::Value main) {
  const std::string none;
  EntryReader r(none, nullptr);
  FillHeader(r, data, main);
}

bool ParsePointerFile(const std::string& text, std::wstring& commandFileName, JsonSyntaxError* syntax) {
  Json::Value root;
  if (!ParseRoot(text, root, syntax)) return false;
  std::wstring name;
  const Json::Value& v = JsonMember(root, "commands");
  if (!v.isNull() && !JsonWide(v, name)) return false;
  if (!IsAbsentOrInProductFolders(name)) return false;
  commandFileName = name;
  return true;
}

bool ParseCommandFile(const std::string& text, tagLIST_MAIN_DATA& main, std::vector<tagLIST_ITEM_DATA>* items,
                      JsonSyntaxError* syntax, std::vector<CommandFileNote>* notes) {
  Json::Value root;
  if (!ParseRoot(text, root, syntax)) return false;
  EntryReader r(text, notes);
  const Json::Value& header = JsonMember(root, "main");
  if (!header.isNull() && !header.isObject()) r.Unreadable(header, L"main");
  tagLIST_MAIN_DATA filled = main;
  FillHeader(r, filled, header);
  CheckHeader(r, filled, main);
  main = std::move(filled);
  if (items) {
    const Json::Value& list = JsonMember(root, "commands");
    if (list.isArray()) {
      int position = 0;
      for (const Json::Value& v : list) {
        tagLIST_ITEM_DATA item;
        if (ItemFromJson(r, v, ++position, item)) items->push_back(std::move(item));
      }
    } else if (!list.isNull()) {
      r.Unreadable(list, L"commands");
    }
  }
  return true;
}

void AppendBuiltInItems(const tagLIST_MAIN_DATA& main, std::vector<tagLIST_ITEM_DATA>& items) {
  struct BuiltIn {
    const wchar_t* suffix;
    const wchar_t* korean;
    const wchar_t* english;
  };
  static const BuiltIn kBuiltIns[] = {
      {L"OPT", L"작도옵션", L"Basic Setting"},
      {L"OPTL", L"도면옵션", L"Layer Setting"},
      {L"WEB", L"웹 사이트", L"Web Site"},
  };
  for (const auto& b : kBuiltIns) {
    tagLIST_ITEM_DATA item;
    item.cmd = main.cmd + b.suffix;
    item.title[0] = b.korean;
    item.title[1] = b.english;
    items.push_back(std::move(item));
  }
}

void LoadCommandListMain(std::wstring path, tagLIST_MAIN_DATA& data) {
  std::wstring name;
  auto parse = [&name](const std::string& text, JsonSyntaxError* syntax, Notes*) {
    return ParsePointerFile(text, name, syntax);
  };
  if (ReadAndParse(path, Say::kUnreadable, parse)) LoadCommandFileMain(std::wstring(InstallFolder) + name, data);
}

void LoadCommandFileMain(const std::wstring& path, tagLIST_MAIN_DATA& data) {
  ReadAndParse(path, Say::kUnreadable, [&data](const std::string& text, JsonSyntaxError* syntax, Notes* notes) {
    return ParseCommandFile(text, data, nullptr, syntax, notes);
  });
}

void LoadCommandList(const std::wstring& pointerPath, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items) {
  std::wstring name;
  auto parse = [&name](const std::string& text, JsonSyntaxError* syntax, Notes*) {
    return ParsePointerFile(text, name, syntax);
  };
  if (ReadAndParse(pointerPath, Say::kAll, parse)) LoadCommandFile(name, main, items);
}

void LoadCommandFile(const std::wstring& name, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items) {
  auto parse = [&](const std::string& text, JsonSyntaxError* syntax, Notes* notes) {
    return ParseCommandFile(text, main, &items, syntax, notes);
  };
  if (ReadAndParse(std::wstring(InstallFolder) + name, Say::kAll, parse)) {
    AppendBuiltInItems(main, items);
  }
}
