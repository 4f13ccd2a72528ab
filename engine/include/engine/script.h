// The script host: one Lua 5.1 state with the standard libraries, the
// binding runtime, the whole script API and the value table PdvVal. Every
// drawer owns one; the state goes with it.
#pragma once
#include <string>

struct lua_State;

class CPdvScript {
 public:
  // Opens the state and registers everything. When no state can be made, L
  // stays null and a message says so; nothing can be scripted then.
  CPdvScript();
  virtual ~CPdvScript();
  CPdvScript(const CPdvScript&) = delete;
  CPdvScript& operator=(const CPdvScript&) = delete;

  // The registrations and "PdvVal = {}"; the status of the last Lua step
  // (0 on success).
  int RegisterScriptApi();

  lua_State* L = nullptr;
};

// The function behind the script global _ALERT: prints "\nError: " and the
// text on the command line.
void ScriptAlert(const char* text);

// How a script file fared in RunScriptFile.
enum class ScriptRun { Ran, Missing, Failed };

// The one way a script file is run in a state: the file (a Windows path in
// code page 949) is read whole, compiled under its own name and run with no
// arguments; its results are dropped and the stack is left as it was. A
// chunk that does not compile or fails while running prints
// "\nscript load error: " and Lua's own message (file, line, message) on
// the command line. A file that cannot be read prints nothing: the caller
// decides whether that is worth a word.
ScriptRun RunScriptFile(lua_State* L, const std::string& path);
