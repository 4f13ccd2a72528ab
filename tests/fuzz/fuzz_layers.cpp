// Layer file parser on arbitrary bytes: never crashes, never leaves a text
// without its terminator, and row 3 is never touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "settings/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  OptionSet set;
  if (ParseLayerFile(bytes, set.layers)) {
    for (const auto& row : set.layers) {
      if (wcsnlen(row.name, 256) == 256 || wcsnlen(row.linetype, 120) == 120) std::abort();
    }
    if (std::wcscmp(set.layers[3].name, L"BOM") != 0 || set.layers[3].colour != 6) std::abort();
    // What was read can be written again.
    std::string again;
    if (!LayerFileBytes(set.layers, again)) std::abort();
  }
  return 0;
}
