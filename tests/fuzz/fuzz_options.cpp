// Option file parser on arbitrary bytes: never crashes, and whatever it
// accepts writes back to the same bytes (apart from the language flag,
// which it keeps to 0 or 1).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  OptionRecord o;
  if (ParseOptionFile(bytes, o)) {
    if (o.english != 0 && o.english != 1) std::abort();
    std::string again = OptionFileBytes(o);
    if (again.size() != 93 || again.compare(0, 89, bytes.substr(0, 89)) != 0) std::abort();
  }
  return 0;
}
