#include "drawplugin/asciiio.h"

#include "win/codepage.h"

// A path that does not convert from code page 949 gives an empty text, and no file is read.
std::string CAsciiIO::ReadAllA(const std::string& path) {
  bool ok = false;
  const std::wstring wide = win::Cp949ToWide(path, &ok);
  return ok ? ReadAll(wide) : std::string();
}
