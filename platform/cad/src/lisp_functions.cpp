// AutoLISP functions: the per-document table of names defined by modules,
// their invocation through the module's entry point, and their results.
#include <algorithm>
#include <cwctype>

#include "app_internal.h"
#include "cad/acdb.h"

namespace cad::app {
namespace {

// Describes one call: code is the function number, args is a copy owned by the call and released
// afterwards, and result is set by the acedRet functions.
struct Frame {
  int code = -1;
  resbuf* args = nullptr;
  resbuf* result = nullptr;
};

// A stack of Frames that live on InvokeLisp's stack. The back entry is the innermost call, and
// each pointer is valid only during its call.
struct LispState {
  std::vector<Frame*> frames;
};
LispState& LS() {
  static LispState s;
  return s;
}

bool ValidName(const ACHAR* name) {
  if (!name || !*name) return false;
  for (const ACHAR* p = name; *p; ++p)
    if (std::iswspace(*p) || *p == L'(' || *p == L')' || *p == L'"' || *p == L'\'' || *p == L';') return false;
  return true;
}

// Prefers the module that is current, and falls back to the module containing the return address.
Module* Caller(const void* returnAddress) {
  Module* m = CurrentModule();
  if (!m) m = ModuleOfAddress(returnAddress);
  return m;
}

// One node copied; strings get their own storage through acutBuildList so
// acutRelRb releases them.
resbuf* CopyNode(const resbuf* rb) {
  resbuf* n = nullptr;
  switch (rb->restype) {
    case RTSTR:
      n = acutBuildList(RTSTR, rb->resval.rstring ? rb->resval.rstring : L"", 0);
      break;
    default:
      n = acutNewRb(rb->restype);
      if (n) n->resval = rb->resval;
      break;
  }
  return n;
}

// Skips nodes whose type lies outside RTREAL..RTRESBUF. If an allocation fails, it returns the
// nodes copied so far.
resbuf* CopyList(const resbuf* rb) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (; rb; rb = rb->rbnext) {
    // Only AutoLISP value types travel between functions.
    if (rb->restype < RTREAL || rb->restype > RTRESBUF) continue;
    resbuf* n = CopyNode(rb);
    if (!n) break;
    n->rbnext = nullptr;
    if (tail)
      tail->rbnext = n;
    else
      head = n;
    tail = n;
  }
  return head;
}

// With no frame, the node is released and RTERROR is returned. A later call replaces and frees the
// earlier result. A null rb clears the result and also returns RTERROR.
int SetResult(resbuf* rb) {
  auto& f = LS().frames;
  if (f.empty()) {
    if (rb) acutRelRb(rb);
    return RTERROR;
  }
  if (f.back()->result) acutRelRb(f.back()->result);
  f.back()->result = rb;
  return rb ? RTNORM : RTERROR;
}

}  // namespace

// Names are stored upper-case, so lookup ignores case.
bool LispDefined(const std::wstring& name) {
  Document* doc = CurrentDoc();
  return doc && doc->lisp.count(Upper(name));
}

int InvokeLisp(const std::wstring& name, const resbuf* args, resbuf** result) {
  if (result) *result = nullptr;
  Document* doc = CurrentDoc();
  if (!doc) return RTERROR;
  auto it = doc->lisp.find(Upper(name));
  if (it == doc->lisp.end()) return RTERROR;
  // The entry is copied, so fn stays usable even if the table entry is erased or replaced during
  // the call.
  LispFunction fn = it->second;
  if (!fn.module) return RTERROR;

  Frame frame;
  frame.code = fn.code;
  frame.args = CopyList(args);
  // Only the outermost call notifies the reactors and holds CMDACTIVE bit 32. Nested calls run
  // inside it.
  bool outermost = LS().frames.empty();
  LS().frames.push_back(&frame);
  int cancelsBefore = CancelCount();
  if (outermost) {
    NotifyEditor([&](AcEditorReactor* r) { r->lispWillStart(fn.name.c_str()); });
    AddCommandActive(32);
  }
  // While the frame is on top, the module reads its function code and arguments through
  // acedGetFunCode and acedGetArgs.
  AcRx::AppRetCode rc = SendAppMessage(fn.module, AcRx::kInvkSubrMsg);
  LS().frames.pop_back();
  if (outermost) {
    RemoveCommandActive(32);
    // Any cancel counted during the call, for example by ReportExhausted, reports lispCancelled
    // instead of lispEnded.
    bool cancelled = CancelCount() != cancelsBefore;
    NotifyEditor([&](AcEditorReactor* r) {
      if (cancelled)
        r->lispCancelled();
      else
        r->lispEnded();
    });
  }
  if (frame.args) acutRelRb(frame.args);
  // A function that set no result yields nil. When result is null, the node is released.
  if (!frame.result) frame.result = acutNewRb(RTNIL);
  if (result)
    *result = frame.result;
  else if (frame.result)
    acutRelRb(frame.result);
  // The status depends only on the module's return code, not on whether a result was set.
  return rc == AcRx::kRetOK ? RTNORM : RTERROR;
}

}  // namespace cad::app

using namespace cad::app;

int acedDefun(const ACHAR* name, int funcNumber) {
  Document* doc = CurrentDoc();
  if (!doc || !ValidName(name) || funcNumber < 0) return RTERROR;
  Module* m = Caller(__builtin_return_address(0));
  // Redefining a name replaces its owner and code. The spelling as given is kept in the entry.
  doc->lisp[Upper(name)] = LispFunction{name, m, funcNumber};
  return RTNORM;
}

int acedUndef(const ACHAR* name, int funcNumber) {
  Document* doc = CurrentDoc();
  if (!doc || !name) return RTERROR;
  Module* m = Caller(__builtin_return_address(0));
  auto it = doc->lisp.find(Upper(name));
  // Removal succeeds only for the same calling module and the same function number.
  if (it == doc->lisp.end() || it->second.module != m || it->second.code != funcNumber) return RTERROR;
  doc->lisp.erase(it);
  return RTNORM;
}

int acedGetFunCode() {
  auto& f = LS().frames;
  return f.empty() ? -1 : f.back()->code;
}

resbuf* acedGetArgs() {
  auto& f = LS().frames;
  return f.empty() ? nullptr : f.back()->args;
}

int acedRetVoid() { return SetResult(acutNewRb(RTVOID)); }
int acedRetNil() { return SetResult(acutNewRb(RTNIL)); }
int acedRetT() { return SetResult(acutNewRb(RTT)); }

int acedRetInt(int value) {
  resbuf* rb = nullptr;
  // Values within the short range become RTSHORT; all others become RTLONG. For example, 40000 is
  // returned as RTLONG.
  if (value >= -32768 && value <= 32767) {
    rb = acutNewRb(RTSHORT);
    if (rb) rb->resval.rint = static_cast<short>(value);
  } else {
    rb = acutNewRb(RTLONG);
    if (rb) rb->resval.rlong = value;
  }
  return SetResult(rb);
}

int acedRetReal(ads_real value) {
  resbuf* rb = acutNewRb(RTREAL);
  if (rb) rb->resval.rreal = value;
  return SetResult(rb);
}

int acedRetStr(const ACHAR* text) { return SetResult(acutBuildList(RTSTR, text ? text : L"", 0)); }

int acedInvoke(const resbuf* args, resbuf** result) {
  if (result) *result = nullptr;
  // The first node must name the function, and the nodes after it become the arguments.
  if (!args || args->restype != RTSTR || !args->resval.rstring) return RTERROR;
  return InvokeLisp(args->resval.rstring, args->rbnext, result);
}
