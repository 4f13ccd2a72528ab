// The script host: one Lua 5.1 state with the standard libraries, the
// binding runtime, the whole script API and the value table PdvVal. Every
// drawer owns one; the state goes with it.
#pragma once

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
