// The drawing plug-in's frame: its table of part commands, exposed as the
// AutoLISP functions "QIXWYN_<name>", and the application object that the
// host's messages reach.
#pragma once
#include <string>

#include "cad/rxapp.h"

// A part command's handler: (specification path relative to the install
// folder, code page 949 command name). Its result is not used.
using PartCommandHandler = int (*)(const wchar_t* specPath, const char* name);

struct PartCommandEntry {
  const wchar_t* name;   // the function is "QIXWYN_<name>"
  const wchar_t* name2;  // handed to the handler; the drawer's title lookup key
  const wchar_t* titleKorean;
  const wchar_t* titleEnglish;
  PartCommandHandler handler;  // null: a row without a command
  const wchar_t* specPath;
};

constexpr int kPartCommandCount = 5;
// The row index is the AutoLISP function code.
extern const PartCommandEntry PartCommands[kPartCommandCount];

// The coupling commands: CPdvQIXWYN serves helical, jaw, Oldham and rigid,
// CPdvQIXWYND the disk coupling.
int RunQixwynCommand(const wchar_t* specPath, const char* name);
int RunQixwynDiskCommand(const wchar_t* specPath, const char* name);

// Folders, then the command window's titles and code from the command file
// header.
void InitApplication();
// Defines the five functions in table order and then resets the drawing
// settings; 0 as soon as a definition fails, which names the function on
// the command line (later rows stay undefined and the settings are not
// reset), else 1. The drawing's start (kLoadDwgMsg) answers an error then.
int DefinePartFunctions();
// Undefines the five functions; at the first failure prints the function's
// name and stops.
void UndefinePartFunctions();
// The dispatch of an invoked function: RunPartCommand with the host's code,
// or 0 when the host reports none.
int OnInvokePartFunction();
// Refreshes the drawing settings and runs the row's handler, or prints that
// the command is unknown; always RTNORM.
int RunPartCommand(int code);

class ToremsApp : public AcRxArxApp {
 public:
  AcRx::AppRetCode On_kInitAppMsg(void* appId) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* appId) override;
  AcRx::AppRetCode On_kLoadDwgMsg(void* appId) override;
  AcRx::AppRetCode On_kUnloadDwgMsg(void* appId) override;
  AcRx::AppRetCode On_kInvkSubrMsg(void* appId) override;
};
