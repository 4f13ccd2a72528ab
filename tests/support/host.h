// Test support: the host stand-in started with one new drawing, and
// stopped again.
#pragma once
#include <string>

#include "cad/aced.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "win/sinks.h"
#include "win/usertext.h"
#include "win/window_host.h"

namespace qwtest {

// Starts the host with one new drawing, its windows, and nothing queued,
// said or shown; answers the drawing.
inline AcApDocument* StartHost() {
  cad::ClearInput();
  cad::SetInputProvider(nullptr);
  cad::EnsureHostWindows();
  AcApDocument* doc = cad::NewDocument();
  win::CommandLineClear();
  win::MessageBoxesClear();
  win::SetUserTextEnglish(false);  // a new session speaks Korean until it reads the options
  cad::ResetExhaustedPrompts();
  cad::SetInputEndReported(true);
  return doc;
}

// Ends what StartHost began and what a test loaded: input, drawings,
// modules and windows.
inline void StopHost() {
  cad::ClearInput();
  cad::CloseAllDocuments();
  cad::UnloadAllModules();
  win::DestroyAllWindows();
}

// How often a text occurs in another (a transcript, say).
inline int Occurrences(const std::wstring& hay, const std::wstring& needle) {
  int n = 0;
  for (std::size_t p = hay.find(needle); p != std::wstring::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

}  // namespace qwtest
