// The command stack: commands that modules register in groups, found by
// their global or local name and run from the command line.
#include <algorithm>
#include <list>

#include "app_internal.h"

namespace cad::app {
namespace {

// One registered command. Its module is the module it runs on behalf of, so it can be dropped when
// that module unloads.
struct Command {
  std::wstring global;
  std::wstring local;
  int flags = 0;
  AcRxFunctionPtr function = nullptr;
  Module* module = nullptr;
};
struct Group {
  std::wstring name;
  std::vector<Command> commands;
};

struct CommandState {
  // New groups go to the front, so the lookups in this file search the newest group first.
  std::list<Group> groups;  // most recently created first
  // Global names of the commands now running, innermost last; nested runs push and pop in stack
  // order.
  std::vector<std::wstring> running;
};
CommandState& CS() {
  static CommandState s;
  return s;
}

// Matches group names without regard to case and returns the first match, or null.
Group* FindGroup(std::wstring_view name) {
  for (auto& g : CS().groups)
    if (EqualNoCase(g.name, name)) return &g;
  return nullptr;
}

class CommandStack : public AcEdCommandStack {
 public:
  // Returns 2 when the group name, global name or function is missing or empty, and 1 when the
  // group already holds that global name (compared without case). Returns 0 when the command is
  // added. An empty local name falls back to the global name.
  int addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName, int flags,
                 AcRxFunctionPtr function, AcEdUIContext*, int, HINSTANCE) override {
    if (!groupName || !*groupName || !globalName || !*globalName || !function) return 2;
    std::wstring local = localName && *localName ? localName : globalName;
    Group* g = FindGroup(groupName);
    if (!g) {
      CS().groups.push_front(Group{groupName, {}});
      g = &CS().groups.front();
    }
    for (auto& c : g->commands)
      if (EqualNoCase(c.global, globalName)) return 1;
    // Commands registered while a module is being called belong to that module. Otherwise the
    // owner is the module whose code holds the function.
    Module* m = CurrentModule();
    if (!m) m = ModuleOfAddress(reinterpret_cast<const void*>(function));
    g->commands.push_back(Command{globalName, local, flags, function, m});
    return 0;
  }

  // Erases the first group whose name matches without case, with all its commands. Returns 1 when
  // there is no such group or the name is null.
  int removeGroup(const ACHAR* groupName) override {
    auto& gs = CS().groups;
    for (auto it = gs.begin(); it != gs.end(); ++it) {
      if (groupName && EqualNoCase(it->name, groupName)) {
        gs.erase(it);
        return 0;
      }
    }
    return 1;
  }

  int removeCmd(const ACHAR* groupName, const ACHAR* globalName) override {
    Group* g = groupName ? FindGroup(groupName) : nullptr;
    if (!g || !globalName) return 1;
    auto& cs = g->commands;
    // Only the first command with a matching global name is removed; the group stays even if it is
    // left empty.
    auto it = std::find_if(cs.begin(), cs.end(), [&](const Command& c) { return EqualNoCase(c.global, globalName); });
    if (it == cs.end()) return 1;
    cs.erase(it);
    return 0;
  }

  // True when any group holds the name as a global or a local name.
  bool lookupCmd(const ACHAR* name) const override {
    if (!name) return false;
    for (auto& g : CS().groups)
      for (auto& c : g.commands)
        if (EqualNoCase(c.global, name) || EqualNoCase(c.local, name)) return true;
    return false;
  }
};

}  // namespace

// Leading underscores and dots are stripped, and any underscore limits the match to global names.
// For example, "_.LINE" and "._LINE" both look up "LINE" by global name only, while ".LINE" also
// accepts a local name.
bool RunRegisteredCommand(const std::wstring& typed, int* rc) {
  std::wstring name = typed;
  bool global = false;
  while (!name.empty() && (name[0] == L'_' || name[0] == L'.')) {
    global |= name[0] == L'_';
    name.erase(0, 1);
  }
  const Command* found = nullptr;
  // The first match wins, searching groups newest first and commands in registration order within
  // a group.
  for (auto& g : CS().groups) {
    for (auto& c : g.commands)
      if (EqualNoCase(c.global, name) || (!global && EqualNoCase(c.local, name))) {
        found = &c;
        break;
      }
    if (found) break;
  }
  if (!found) return false;
  Command cmd = *found;  // the group may go away while the command runs
  CS().running.push_back(cmd.global);
  // Cancels counted during the run mark the command as cancelled rather than ended.
  int cancelsBefore = CancelCount();
  NotifyEditor([&](AcEditorReactor* r) { r->commandWillStart(cmd.global.c_str()); });
  AddCommandActive(1);
  bool failed = false;
  {
    // The command runs as its module, so that module's busy count stops it from being unloaded
    // mid-run.
    ModuleScope scope(cmd.module);
    try {
      cmd.function();
    } catch (...) {
      failed = true;
      Print(L"\n; The command " + cmd.global + L" failed" + CaughtExceptionText() + L".\n");
    }
  }
  RemoveCommandActive(1);
  CS().running.pop_back();
  // An exception takes precedence over a cancel when the editor reactors are told how the command
  // finished.
  bool cancelled = CancelCount() != cancelsBefore;
  NotifyEditor([&](AcEditorReactor* r) {
    if (failed)
      r->commandFailed(cmd.global.c_str());
    else if (cancelled)
      r->commandCancelled(cmd.global.c_str());
    else
      r->commandEnded(cmd.global.c_str());
  });
  if (rc) *rc = failed ? RTERROR : cancelled ? RTCAN : RTNORM;
  return true;
}

// Drops the module's commands from every group and reports each group it touched.
void ForgetCommandsOf(Module* m) {
  for (auto git = CS().groups.begin(); git != CS().groups.end();) {
    auto& cs = git->commands;
    std::size_t before = cs.size();
    cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const Command& c) { return c.module == m; }), cs.end());
    if (cs.size() != before)
      Print(L"\n; " + m->name + L" left commands of group " + git->name + L" registered; they were removed.\n");
    // A group is erased only when this removal emptied it. A group that was already empty (before
    // is 0) is kept.
    git = cs.empty() && before ? CS().groups.erase(git) : std::next(git);
  }
}

}  // namespace cad::app

using namespace cad::app;

AcEdCommandStack* acedRegCmdsPtr() {
  static CommandStack stack;
  return &stack;
}

namespace cad {
// The innermost command now running, or an empty string when none runs.
std::wstring ActiveCommandName() { return CS().running.empty() ? std::wstring() : CS().running.back(); }
}  // namespace cad
