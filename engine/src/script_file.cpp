// Running script files: the part script of a drawer and the scripts that
// part scripts load.
#include <lua.hpp>

#include "drawex_internal.h"
#include "engine/script.h"
#include "scriptbind/budget.h"
#include "win/codepage.h"
#include "win/path.h"

ScriptRun RunScriptFile(lua_State* L, const std::string& path) {
  std::string chunk;
  if (!L || !win::ReadFileBytes(win::Cp949ToWide(path), chunk)) return ScriptRun::Missing;
  const int top = lua_gettop(L);
  const std::string chunkName = "@" + path;
  lua_ex::script_run run(L);  // the run's budgets (one under way goes on)
  int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), chunkName.c_str());
  if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    drawex::PrintWithText(L"\nscript load error: %s", drawex::ScriptText(message ? message : "?"));
  }
  lua_settop(L, top);  // neither results nor an error value stay behind
  if (run.Stopped()) return ScriptRun::Stopped;
  return status == 0 ? ScriptRun::Ran : ScriptRun::Failed;
}
