#include "settings/cmdlist.h"

#include "settings/folders.h"
#include "settings/jsonread.h"
#include "win/sinks.h"

tagLIST_MAIN_DATA::tagLIST_MAIN_DATA() = default;
tagLIST_MAIN_DATA::~tagLIST_MAIN_DATA() = default;
tagLIST_ITEM_DATA::tagLIST_ITEM_DATA() = default;
tagLIST_ITEM_DATA::~tagLIST_ITEM_DATA() = default;

namespace {

void ShowMessage(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// Reads one of the two files and hands its text to `parse`; shows the
// message of whichever step fails. A file that is no JSON is named on the
// command line with where it failed.
template <class Parse>
bool ReadAndParse(const std::wstring& path, Parse parse) {
  std::string text = ReadAll(path);
  if (text.empty()) {
    ShowMessage(kSpecOpenFailedMessage);
    return false;
  }
  JsonSyntaxError syntax;
  if (!parse(text, &syntax)) {
    ShowMessage(kParseFailedMessage);
    if (!syntax.message.empty())
      win::CommandLineWrite(L"\n" + JsonNotValidText(path, syntax));
    return false;
  }
  return true;
}

bool ItemFromJson(const Json::Value& v, tagLIST_ITEM_DATA& item) {
  JsonWide(v, "cmd", item.cmd);
  const Json::Value& title = JsonMember(v, "title");
  if (title.isArray()) {
    for (Json::ArrayIndex i = 0; i < title.size() && i < 2; ++i) JsonWide(title[i], item.title[i]);
  }
  JsonWide(v, "arx", item.arx);
  JsonUInt(v, "disable", item.disable);
  // The item's cmd names its commands and is typed into the host; its module
  // is loaded from the install folder, so a name that leads out of it is not
  // accepted.
  return IsCommandName(item.cmd, 1, kMaxItemCommand) && IsAbsentOrInsideFolder(item.arx);
}

// The header's cmd prefixes the built-in items' cmds ("OPTL" the longest
// suffix); the menu file and the icon strip lie in the install folder.
bool IsUsableHeader(const tagLIST_MAIN_DATA& main) {
  return IsCommandName(main.cmd, 0, kMaxItemCommand - 4) && IsAbsentOrInsideFolder(main.menu) &&
         IsAbsentOrInsideFolder(main.image);
}

// A parsed file whose root can hold keys: an object, or `null`, which holds
// none. Any other root is refused with the parse message.
bool ParseRoot(const std::string& text, Json::Value& root, JsonSyntaxError* syntax) {
  return ParseJson(text, root, syntax) && (root.isObject() || root.isNull());
}

}  // namespace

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
  JsonWide(main, "cmd", data.cmd);
  JsonWide(main, "title", data.title[0]);
  JsonWide(main, "etitle", data.title[1]);
  JsonWide(main, "version", data.version);
  JsonUInt(main, "height", data.height);
  JsonUInt(main, "width", data.width);
  JsonWide(main, "image", data.image);
  JsonWide(main, "url", data.url);
  JsonUInt(main, "code", data.code);
  JsonWide(main, "commands", data.commands);
  JsonWide(main, "menu", data.menu);
}

bool ParsePointerFile(const std::string& text, std::wstring& commandFileName, JsonSyntaxError* syntax) {
  Json::Value root;
  if (!ParseRoot(text, root, syntax)) return false;
  std::wstring name;
  const Json::Value& v = JsonMember(root, "commands");
  if (!v.isNull() && !JsonWide(v, name)) return false;
  if (!IsAbsentOrInsideFolder(name)) return false;
  commandFileName = name;
  return true;
}

bool ParseCommandFile(const std::string& text, tagLIST_MAIN_DATA& main,
                      std::vector<tagLIST_ITEM_DATA>* items, JsonSyntaxError* syntax) {
  Json::Value root;
  if (!ParseRoot(text, root, syntax)) return false;
  std::vector<tagLIST_ITEM_DATA> parsed;
  if (items) {
    const Json::Value& list = JsonMember(root, "commands");
    if (list.isArray()) {
      // Every element is one item, so an item's position stays its index;
      // an element that is no object holds none of the keys.
      for (const Json::Value& v : list) {
        tagLIST_ITEM_DATA item;
        if (!ItemFromJson(v, item)) return false;
        parsed.push_back(std::move(item));
      }
    }
  }
  tagLIST_MAIN_DATA filled = main;
  FillListMainData(filled, JsonMember(root, "main"));
  if (!IsUsableHeader(filled)) return false;
  main = std::move(filled);
  if (items) items->insert(items->end(), parsed.begin(), parsed.end());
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
  auto parse = [&name](const std::string& text, JsonSyntaxError* syntax) {
    return ParsePointerFile(text, name, syntax);
  };
  if (ReadAndParse(path, parse)) LoadCommandFileMain(std::wstring(InstallFolder) + name, data);
}

void LoadCommandFileMain(const std::wstring& path, tagLIST_MAIN_DATA& data) {
  ReadAndParse(path, [&data](const std::string& text, JsonSyntaxError* syntax) {
    return ParseCommandFile(text, data, nullptr, syntax);
  });
}

void LoadCommandList(const std::wstring& pointerPath, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items) {
  std::wstring name;
  auto parse = [&name](const std::string& text, JsonSyntaxError* syntax) {
    return ParsePointerFile(text, name, syntax);
  };
  if (ReadAndParse(pointerPath, parse)) LoadCommandFile(name, main, items);
}

void LoadCommandFile(const std::wstring& name, tagLIST_MAIN_DATA& main,
                     std::vector<tagLIST_ITEM_DATA>& items) {
  auto parse = [&](const std::string& text, JsonSyntaxError* syntax) {
    return ParseCommandFile(text, main, &items, syntax);
  };
  if (ReadAndParse(std::wstring(InstallFolder) + name, parse)) {
    AppendBuiltInItems(main, items);
  }
}
