// Whole-file readers of the drawing plug-in's dialogs and drawers.
#pragma once
#include <string>

#include "settings/folders.h"

class CAsciiIO {
 public:
  // The whole content of a regular file, cut at its first zero byte; empty
  // when the file cannot be opened or read in full (see ::ReadAll).
  static std::string ReadAll(const std::wstring& path) { return ::ReadAll(path); }
  // The same for a path held as code page 949 text; a path that is not code
  // page 949 reads as an unreadable file (empty).
  static std::string ReadAllA(const std::string& path);
};
