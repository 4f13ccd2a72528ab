// Pointer file and command file readers on arbitrary text: never throw or
// crash, and never accept a name that leaves the product's folders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/cmdlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::wstring name;
  if (ParsePointerFile(text, name) && !IsAbsentOrInProductFolders(name)) std::abort();
  tagLIST_MAIN_DATA main;
  std::vector<tagLIST_ITEM_DATA> items;
  std::vector<CommandFileNote> notes;
  if (ParseCommandFile(text, main, &items, nullptr, &notes)) {
    for (const auto& item : items) {
      if (!IsAbsentOrInProductFolders(item.arx) || !IsCommandName(item.cmd, 1, kMaxItemCommand)) std::abort();
    }
    if (!IsAbsentOrInProductFolders(main.menu) || !IsAbsentOrInProductFolders(main.image)) std::abort();
    for (const auto& note : notes) CommandFileNoteText(L"x", note);
    AppendBuiltInItems(main, items);
  }
  return 0;
}
