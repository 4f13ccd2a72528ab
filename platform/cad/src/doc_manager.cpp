// Documents, the document manager and its reactors, the resource-handle
// stack, texts sent for execution, and the editor with its reactors.
#include <algorithm>
#include <deque>

#include "app_internal.h"
#include "cad/database.h"

namespace cad::app {
namespace {

// docs holds the open documents, each deleted by CloseDocument. active is the document the user
// works in, while current is the one work runs against; they differ inside a CurrentDocScope.
// floor is the resource depth below which pops are refused, and faults counts refused pops and
// leaked pushes. sent is a queue of texts, taken first in, first out.
struct DocState {
  std::vector<Document*> docs;
  Document* active = nullptr;
  Document* current = nullptr;
  int nextNumber = 1;
  std::vector<AcApDocManagerReactor*> docReactors;
  std::vector<AcEditorReactor*> edReactors;
  std::vector<HINSTANCE> resources;
  int floor = 0;
  int faults = 0;
  struct Sent {
    std::wstring text;
    bool echo;
  };
  std::deque<Sent> sent;
};
DocState& DS() {
  static DocState s;
  return s;
}

// Checks a pointer against the open list. It validates callers' pointers and detects a document
// closed during a notification.
bool Known(const AcApDocument* d) {
  auto& v = DS().docs;
  return d && std::find(v.begin(), v.end(), d) != v.end();
}

// Switching the current document also switches the working database; null clears both.
void SetCurrent(Document* doc) {
  DS().current = doc;
  cad::SetWorkingDatabase(doc ? doc->database() : nullptr);
}

// Calls every reactor that is still registered when its turn comes, so a
// reactor may add or remove reactors (itself included) while notified.
template <typename R, typename F>
void NotifyAll(std::vector<R*>& list, const F& f) {
  std::vector<R*> copy = list;
  for (R* r : copy)
    if (std::find(list.begin(), list.end(), r) != list.end()) f(r);
}

void NotifyDocs(const std::function<void(AcApDocManagerReactor*)>& f) { NotifyAll(DS().docReactors, f); }

// Removes every reactor of list whose object belongs to module m, printing a notice for each one.
template <typename R>
void ForgetReactorsOf(std::vector<R*>& list, Module* m, const wchar_t* kind) {
  for (auto it = list.begin(); it != list.end();) {
    if (ModuleOfObject(*it) == m) {
      Print(L"\n; " + m->name + L" left " + kind + L" reactor registered; it was removed.\n");
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

class DocManager : public AcApDocManager {
 public:
  AcApDocument* curDocument() const override { return DS().current; }
  AcApDocument* mdiActiveDocument() const override { return DS().active; }
  int documentCount() const override { return static_cast<int>(DS().docs.size()); }

  void addReactor(AcApDocManagerReactor* r) override {
    auto& v = DS().docReactors;
    if (r && std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
  }
  void removeReactor(AcApDocManagerReactor* r) override {
    auto& v = DS().docReactors;
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
  }

  void pushResourceHandle(HINSTANCE hinst) override { DS().resources.push_back(hinst); }
  bool popResourceHandle() override {
    auto& s = DS();
    // A pop at or below the floor is refused and counted, so a scope can't pop handles pushed
    // outside it.
    if (static_cast<int>(s.resources.size()) <= s.floor) {
      ++s.faults;
      Print(L"\n; A resource handle was popped that was not pushed; ignored.\n");
      return false;
    }
    s.resources.pop_back();
    return true;
  }

  int sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool bActivate, bool,
                          bool bEchoString) override {
    // Returns 2 for an unknown document or null text, and 0 when the text is queued. The text is
    // only queued; TakePendingString hands texts out in order.
    if (!Known(doc) || !text) return 2;  // invalid input
    if (bActivate && doc != DS().active) cad::ActivateDocument(doc);
    DS().sent.push_back({text, bEchoString});
    return 0;
  }
};

class Editor : public AcEditor {
 public:
  void addReactor(AcEditorReactor* r) override {
    auto& v = DS().edReactors;
    if (r && std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
  }
  void removeReactor(AcEditorReactor* r) override {
    auto& v = DS().edReactors;
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
  }
};

}  // namespace

Document::Document(std::wstring title) : title_(std::move(title)), db_(std::make_unique<AcDbDatabase>()) {}
Document::~Document() = default;

Document* CurrentDoc() { return DS().current; }

// The previous document is restored on exit if it is still open; otherwise the active one is
// restored, which may be null.
CurrentDocScope::CurrentDocScope(Document* doc) : saved_(DS().current) { SetCurrent(doc); }
CurrentDocScope::~CurrentDocScope() { SetCurrent(Known(saved_) ? saved_ : DS().active); }

// Raises the floor to the current depth and returns the old floor. LeaveResourceScope must get
// that value back, in nested order.
int EnterResourceScope() {
  int saved = DS().floor;
  DS().floor = static_cast<int>(DS().resources.size());
  return saved;
}

void LeaveResourceScope(int savedFloor, const std::wstring& who) {
  auto& s = DS();
  // Handles left above the floor are dropped and counted. For example, floor 2 with depth 5
  // reports 3 and trims back to 2.
  if (static_cast<int>(s.resources.size()) > s.floor) {
    ++s.faults;
    Print(L"\n; " + who + L" left " + std::to_wstring(s.resources.size() - s.floor) +
          L" resource handle(s) pushed; the host restored its own.\n");
    s.resources.resize(s.floor);
  }
  s.floor = savedFloor;
}

void NotifyEditor(const std::function<void(AcEditorReactor*)>& f) { NotifyAll(DS().edReactors, f); }

void ForgetEditorReactorsOf(Module* m) { ForgetReactorsOf(DS().edReactors, m, L"an editor"); }
void ForgetDocReactorsOf(Module* m) { ForgetReactorsOf(DS().docReactors, m, L"a document"); }

bool TakePendingString(std::wstring& text, bool* echo) {
  auto& q = DS().sent;
  if (q.empty()) return false;
  text = q.front().text;
  if (echo) *echo = q.front().echo;
  q.pop_front();
  return true;
}

void ClearPendingStrings() { DS().sent.clear(); }

}  // namespace cad::app

using namespace cad::app;

AcApDocManager* acDocManagerPtr() {
  static DocManager manager;
  return &manager;
}

AcEditor* acedEditorPtr() {
  static Editor editor;
  return &editor;
}

namespace cad {

AcApDocument* NewDocument(const std::wstring& title) {
  auto& s = DS();
  // Untitled documents are numbered Drawing1.dwg, Drawing2.dwg and so on; the counter moves only
  // for untitled ones.
  std::wstring name = title.empty() ? L"Drawing" + std::to_wstring(s.nextNumber++) + L".dwg" : title;
  NotifyEditor([&](AcEditorReactor* r) { r->beginDwgOpen(name.c_str()); });
  auto* doc = new Document(name);
  s.docs.push_back(doc);
  {
    // The new document is current during the notifications and kLoadDwgMsg; the earlier current
    // document comes back when the scope ends.
    CurrentDocScope scope(doc);
    NotifyEditor([&](AcEditorReactor* r) { r->endDwgOpen(name.c_str()); });
    NotifyDocs([&](AcApDocManagerReactor* r) { r->documentCreated(doc); });
    std::vector<Module*> mods = Modules();
    // The module list is copied first, and a module dropped by an earlier message is skipped.
    for (Module* m : mods)
      if (std::find(Modules().begin(), Modules().end(), m) != Modules().end()) SendAppMessage(m, AcRx::kLoadDwgMsg);
  }
  // A reactor or module may have closed the document already; then it is not activated and null is
  // returned.
  if (Known(doc)) ActivateDocument(doc);
  return Known(doc) ? doc : nullptr;
}

bool ActivateDocument(AcApDocument* d) {
  if (!Known(d)) return false;
  auto* doc = static_cast<Document*>(d);
  auto& s = DS();
  // The deactivation notice goes out only when a different document was active.
  if (s.active && s.active != doc)
    NotifyDocs([&](AcApDocManagerReactor* r) { r->documentToBeDeactivated(s.active); });
  NotifyDocs([&](AcApDocManagerReactor* r) { r->documentToBeActivated(doc); });
  s.active = doc;
  SetCurrent(doc);
  NotifyDocs([&](AcApDocManagerReactor* r) { r->documentBecameCurrent(doc); });
  NotifyDocs([&](AcApDocManagerReactor* r) { r->documentActivated(doc); });
  return true;
}

bool CloseDocument(AcApDocument* d) {
  if (!Known(d)) return false;
  auto* doc = static_cast<Document*>(d);
  auto& s = DS();
  {
    CurrentDocScope scope(doc);
    NotifyDocs([&](AcApDocManagerReactor* r) { r->documentToBeDestroyed(doc); });
    std::vector<Module*> mods = Modules();
    for (Module* m : mods)
      if (std::find(Modules().begin(), Modules().end(), m) != Modules().end())
        SendAppMessage(m, AcRx::kUnloadDwgMsg);
  }
  // The document leaves the list before a replacement is chosen, so the last remaining document
  // becomes active. Its name is kept for documentDestroyed after the delete.
  s.docs.erase(std::remove(s.docs.begin(), s.docs.end(), doc), s.docs.end());
  std::wstring name = doc->fileName();
  if (s.current == doc) SetCurrent(nullptr);
  if (s.active == doc) {
    s.active = nullptr;
    if (!s.docs.empty()) ActivateDocument(s.docs.back());
  }
  NotifyDocs([&](AcApDocManagerReactor* r) { r->documentDestroyed(name.c_str()); });
  delete doc;
  return true;
}

void CloseAllDocuments() {
  while (!DS().docs.empty()) CloseDocument(DS().docs.back());
  ClearPendingStrings();
}

std::vector<AcApDocument*> Documents() { return {DS().docs.begin(), DS().docs.end()}; }

HINSTANCE CurrentResourceHandle() { return DS().resources.empty() ? nullptr : DS().resources.back(); }
int ResourceHandleDepth() { return static_cast<int>(DS().resources.size()); }
int ResourceHandleFaults() { return DS().faults; }

std::vector<std::wstring> PendingStrings() {
  std::vector<std::wstring> out;
  for (auto& e : DS().sent) out.push_back(e.text);
  return out;
}

}  // namespace cad
