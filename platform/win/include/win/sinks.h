// Where the stand-in's user-visible output goes: the host's command line and
// message boxes. Tests read them back and answer message boxes; the host
// program prints them.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "win/types.h"

namespace win {

// --- command line --------------------------------------------------------
// Appends text (wide) to the command line transcript and to the listener.
void CommandLineWrite(std::wstring_view text);
// The whole transcript since the last clear.
std::wstring CommandLineText();
void CommandLineClear();
// A listener sees every piece of text as it is written (the host program
// prints it). Pass an empty function to remove it.
void SetCommandLineListener(std::function<void(std::wstring_view)> listener);

// --- message boxes -------------------------------------------------------
struct MessageBoxRecord {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
  int answer = 0;
};
// Every message box shown since the last clear, with the answer it got.
const std::vector<MessageBoxRecord>& MessageBoxes();
void MessageBoxesClear();
// Answers the next message boxes in order; when none is queued, a box gets
// its default answer (IDOK, IDYES for yes/no boxes, ...).
void QueueMessageBoxAnswer(int answer);
void SetMessageBoxListener(std::function<void(const MessageBoxRecord&)> listener);
// A message box answer by its name in scripts: ok, cancel, abort, retry,
// ignore, yes, no (any case), or a number 1 to 11.
bool MessageBoxAnswerFromName(std::wstring_view name, int* answer);
// How many times MessageBeep sounded.
int BeepCount();

}  // namespace win

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);  // code page 949
// The default beep (counted; there is no sound here).
BOOL MessageBeep(UINT type);
