// Shared state of the host's application side: modules, documents,
// AutoLISP invocations, commands and the input engine. Not a public header.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/aced.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "win/textcase.h"

namespace cad::app {

// --- text helpers ---------------------------------------------------------------
// Command and module names fold as every name does (win/textcase.h).
inline std::wstring Upper(std::wstring_view s) { return win::FoldCase(s); }
using win::EqualNoCase;
std::wstring Trim(std::wstring_view s);
// Copies text into a buffer of len characters (terminator included); false
// when it had to be cut.
bool CopyOut(const std::wstring& text, ACHAR* out, std::size_t len);
// Writes to the command line (no formatting).
void Print(std::wstring_view text);
// Inside a catch block: " (<what the exception says>)" for a standard
// exception, empty for any other.
std::wstring CaughtExceptionText();

// --- modules -------------------------------------------------------------------------
struct Module {
  std::wstring name;   // file name as given
  std::wstring path;   // Windows form
  std::string hostPath;
  void* handle = nullptr;
  AcRxEntryPointFn entry = nullptr;
  const void* base = nullptr;  // load address (dladdr dli_fbase)
  bool locked = true;
  bool mdiAware = false;
  int busy = 0;  // messages, commands or functions of it running
};
std::vector<Module*>& Modules();
Module* FindModule(std::wstring_view nameOrPath);
// The module on whose behalf the host is called now (null: the host itself).
Module* CurrentModule();
// The module whose code holds the address, or null.
Module* ModuleOfAddress(const void* address);
// The module whose code holds the object's virtual table, or null.
Module* ModuleOfObject(const void* object);
// Sends one application message with the module as current module and the
// resource-handle stack checked around it. kRetError when the module has no
// entry point.
AcRx::AppRetCode SendAppMessage(Module* m, AcRx::AppMsgCode msg);

class ModuleScope {
 public:
  explicit ModuleScope(Module* m);
  ~ModuleScope();
  ModuleScope(const ModuleScope&) = delete;
  ModuleScope& operator=(const ModuleScope&) = delete;

 private:
  int floor_;
  std::wstring what_;
};

// --- documents ---------------------------------------------------------------------
struct LispFunction {
  std::wstring name;  // as defined
  Module* module = nullptr;
  int code = 0;
};

class Document : public AcApDocument {
 public:
  explicit Document(std::wstring title);
  ~Document() override;
  AcDbDatabase* database() const override { return db_.get(); }
  const ACHAR* fileName() const override { return title_.c_str(); }
  const ACHAR* docTitle() const override { return title_.c_str(); }

  std::map<std::wstring, LispFunction> lisp;  // by upper-case name

 private:
  std::wstring title_;
  std::unique_ptr<AcDbDatabase> db_;
};
Document* CurrentDoc();
// Makes doc the current document for the duration of a scope.
class CurrentDocScope {
 public:
  explicit CurrentDocScope(Document* doc);
  ~CurrentDocScope();

 private:
  Document* saved_;
};
// Drops every function, command, reactor and filter of a module (it is being
// unloaded); reports what it had left behind.
void ForgetModule(Module* m);

// Resource-handle stack: a scope may pop only what it pushed, and leaves
// the stack as it found it (the host reports and repairs what it does not).
int EnterResourceScope();
void LeaveResourceScope(int savedFloor, const std::wstring& who);

// Editor notifications.
void NotifyEditor(const std::function<void(AcEditorReactor*)>& f);
void ForgetEditorReactorsOf(Module* m);
void ForgetDocReactorsOf(Module* m);

// --- AutoLISP ------------------------------------------------------------------------
// Invokes by name in the current document. RTNORM when it ran.
int InvokeLisp(const std::wstring& name, const resbuf* args, resbuf** result);
bool LispDefined(const std::wstring& name);

// --- commands ----------------------------------------------------------------------
// Runs a registered command by typed name. false when no such command.
bool RunRegisteredCommand(const std::wstring& typed, int* rc);
void ForgetCommandsOf(Module* m);

// --- input -------------------------------------------------------------------------------
// Set while a command or function runs: CMDACTIVE bits.
void AddCommandActive(int bits);
void RemoveCommandActive(int bits);
// Cancelled prompts (Esc or exhausted input) during the innermost scope.
int CancelCount();
void ForgetFiltersOf(Module* m);
// Pending sendStringToExecute texts: take the next one.
bool TakePendingString(std::wstring& text, bool* echo);
void ClearPendingStrings();

}  // namespace cad::app
