// Pointer file and command file readers on arbitrary text: never throw or
// crash, and never accept a name that leaves the install folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/cmdlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::wstring name;
  if (ParsePointerFile(text, name) && !IsAbsentOrInsideFolder(name)) std::abort();
  tagLIST_MAIN_DATA main;
  std::vector<tagLIST_ITEM_DATA> items;
  if (ParseCommandFile(text, main, &items)) {
    for (const auto& item : items) {
      if (!IsAbsentOrInsideFolder(item.arx)) std::abort();
    }
    AppendBuiltInItems(main, items);
  }
  return 0;
}
