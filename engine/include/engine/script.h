// The script host: one Lua 5.1 state with the standard libraries, the
// binding runtime, the whole script API and the value table PdvVal. Every
// drawer owns one; the state goes with it.
#pragma once
#include <string>

#include <cstddef>
#include <stdexcept>

struct lua_State;

// The budgets of script code inside the host, far above what any part
// needs (a part draws in milliseconds, with a few hundred entities and well
// under a megabyte of script memory). Past one of them the script stops
// with an error; a draw that stops places nothing and ends the command.
struct ScriptBudget {
  double seconds = 5.0;                      // one run: a chunk or a call
  std::size_t memoryBytes = 64u << 20;       // one script state; also all script arrays
  int entitiesPerDraw = 20000;               // entities one draw may make
};
// The budgets in force; tests may lower them. New script states take the
// memory budget when they open.
const ScriptBudget& CurrentScriptBudget();
void SetScriptBudget(const ScriptBudget& budget);

// A draw whose script failed (an error, or a budget that stopped it): what
// it made is erased and nothing is placed.
class ScriptDrawFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Counts the entities the drawing primitives make during one draw; past the
// budget the script is stopped and further entities are refused. One at a
// time; the count starts at 0.
class DrawEntityBudget {
 public:
  DrawEntityBudget();
  ~DrawEntityBudget();
  DrawEntityBudget(const DrawEntityBudget&) = delete;
  DrawEntityBudget& operator=(const DrawEntityBudget&) = delete;
  // Takes one entity from the budget of the draw in progress: false when it
  // is spent (the script is then stopped). Always true outside a draw.
  static bool Take();

 private:
  DrawEntityBudget* saved_;
  int made_ = 0;
};

class CPdvScript {
 public:
  // Opens the state, its libraries (restricted) and registers everything.
  // When no state can be made, or the libraries or the registrations fail
  // (the memory budget, for one), L is null and one message says why;
  // nothing can be scripted then.
  CPdvScript();
  virtual ~CPdvScript();
  CPdvScript(const CPdvScript&) = delete;
  CPdvScript& operator=(const CPdvScript&) = delete;

  // The registrations and "PdvVal = {}": 0 when all were done, else the
  // status of the first that failed, its error text in *reason (when
  // asked). Nothing is printed.
  int RegisterScriptApi(std::string* reason = nullptr);

  lua_State* L = nullptr;
};

// Makes the functions of the standard libraries that would end the host or
// start programs (os.exit, os.execute, io.popen) and the one that would take
// the run budget's hook away (debug.sethook) raise a script error naming
// the function. The rest of the libraries stay. 0 when done, else the
// status of the protected call, its error text in *reason (when asked).
int RestrictScriptLibraries(lua_State* L, std::string* reason = nullptr);

// The function behind the script global _ALERT: prints "\nError: " and the
// text on the command line.
void ScriptAlert(const char* text);

// How a script file fared in RunScriptFile: Stopped when a budget of the
// run (scriptbind/budget.h) stopped it.
enum class ScriptRun { Ran, Missing, Failed, Stopped };

// The one way a script file is run in a state: the file (a Windows path in
// code page 949) is read whole, compiled under its own name and run with no
// arguments; its results are dropped and the stack is left as it was. A
// chunk that does not compile or fails while running prints
// "\nscript load error: " and Lua's own message (file, line, message) on
// the command line. The file runs as a script run with its budgets (one
// under way goes on). A file that cannot be read prints nothing: the caller
// decides whether that is worth a word.
ScriptRun RunScriptFile(lua_State* L, const std::string& path);
