// Option file parser on arbitrary bytes: never crashes, and whatever it
// accepts writes back to the same bytes, apart from the language flag
// (kept to 0 or 1) and the angles it named as unusable, which hold their
// defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/angles.h"
#include "settings/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  OptionRecord o;
  std::vector<const OptionField*> defaulted;
  if (!ParseOptionFile(bytes, o, &defaulted)) return 0;
  if (o.english != 0 && o.english != 1) std::abort();
  if (!IsShowableRadians(o.drawAngle) || !IsShowableRadians(o.increment)) std::abort();
  // The stored bytes with each defaulted angle's default in its place.
  const OptionRecord defaults;
  std::string expected(bytes.substr(0, 89));
  const std::string defaultBytes = OptionFileBytes(defaults);
  std::size_t at = 33;
  for (const OptionField& f : kOptionFields) {
    const std::size_t width = f.flag ? 4 : 8;
    for (const OptionField* d : defaulted)
      if (d == &f) expected.replace(at, width, defaultBytes, at, width);
    at += width;
  }
  const std::string again = OptionFileBytes(o);
  if (again.size() != 93 || again.compare(0, 89, expected) != 0) std::abort();
  return 0;
}
