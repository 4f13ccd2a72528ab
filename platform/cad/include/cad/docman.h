// Documents of the CAD host: one drawing database per document, the
// document manager with its reactors and the resource-handle stack, and the
// editor with its reactors.
#pragma once
#include <string>
#include <vector>

#include "cad/ads.h"
#include "cad/rxapp.h"
#include "win/types.h"

class AcDbDatabase;

class AcApDocument {
 public:
  virtual ~AcApDocument() = default;
  // The document's drawing database (never null while the document lives).
  virtual AcDbDatabase* database() const = 0;
  // File name the drawing was opened from or will be saved to; for a new
  // drawing its title ("Drawing1.dwg").
  virtual const ACHAR* fileName() const = 0;
  virtual const ACHAR* docTitle() const = 0;
};

class AcApDocManagerReactor {
 public:
  virtual ~AcApDocManagerReactor() = default;
  virtual void documentCreateStarted(AcApDocument*) {}
  virtual void documentCreated(AcApDocument*) {}
  virtual void documentToBeDestroyed(AcApDocument*) {}
  virtual void documentDestroyed(const ACHAR* fileName) {}
  virtual void documentBecameCurrent(AcApDocument*) {}
  virtual void documentToBeActivated(AcApDocument*) {}
  virtual void documentToBeDeactivated(AcApDocument*) {}
  virtual void documentActivated(AcApDocument*) {}
};

class AcApDocManager : public AcRxObject {
 public:
  // The document the host works on (during kLoadDwgMsg / kUnloadDwgMsg: the
  // document being opened or closed).
  virtual AcApDocument* curDocument() const = 0;
  // The document whose window is active.
  virtual AcApDocument* mdiActiveDocument() const = 0;
  virtual int documentCount() const = 0;

  // A reactor is added once (adding it again changes nothing) and gets the
  // notifications until it is removed.
  virtual void addReactor(AcApDocManagerReactor* reactor) = 0;
  virtual void removeReactor(AcApDocManagerReactor* reactor) = 0;

  // The resource handle that dialogs are created from. Pushes and pops must
  // balance within one application message, command or AutoLISP function;
  // the host reports and repairs a stack that does not.
  virtual void pushResourceHandle(HINSTANCE hinst) = 0;
  // false (and a report) when nothing is pushed.
  virtual bool popResourceHandle() = 0;

  // Queues text for the document's command line, as if typed; it runs after
  // the current command or AutoLISP function returns. Each '\n' ends one
  // input. Answers 0 (eOk), or a non-zero status for a null document or
  // text. With bEchoString false the text is not echoed on the command line.
  virtual int sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool bActivate = true,
                                  bool bWrapUpInactiveDoc = false, bool bEchoString = true) = 0;
};
AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()

class AcEditorReactor {
 public:
  virtual ~AcEditorReactor() = default;
  virtual void beginDwgOpen(const ACHAR* fileName) {}
  virtual void endDwgOpen(const ACHAR* fileName) {}
  virtual void commandWillStart(const ACHAR* cmdName) {}
  virtual void commandEnded(const ACHAR* cmdName) {}
  virtual void commandCancelled(const ACHAR* cmdName) {}
  virtual void commandFailed(const ACHAR* cmdName) {}
  virtual void lispWillStart(const ACHAR* firstLine) {}
  virtual void lispEnded() {}
  virtual void lispCancelled() {}
};

class AcEditor : public AcRxObject {
 public:
  static AcEditor* cast(AcRxObject* obj) { return dynamic_cast<AcEditor*>(obj); }
  virtual void addReactor(AcEditorReactor* reactor) = 0;
  virtual void removeReactor(AcEditorReactor* reactor) = 0;
};
// The editor, also registered as "AcEditor" in acrxSysRegistry().
AcEditor* acedEditorPtr();
#define acedEditor acedEditorPtr()

// --- host side -------------------------------------------------------------------
namespace cad {
// Opens a new drawing ("Drawing1.dwg", "Drawing2.dwg", ... when the title is
// empty): editor beginDwgOpen/endDwgOpen, document created, kLoadDwgMsg to
// every module, then it becomes the active document.
AcApDocument* NewDocument(const std::wstring& title = L"");
// Closes a document: toBeDestroyed, kUnloadDwgMsg to every module, its
// AutoLISP functions go, destroyed; another document becomes active.
bool CloseDocument(AcApDocument* doc);
void CloseAllDocuments();
bool ActivateDocument(AcApDocument* doc);
std::vector<AcApDocument*> Documents();

// The resource handle now in effect (null: the host's own), the depth of the
// pushed handles, and how many unbalanced pushes or pops were reported.
HINSTANCE CurrentResourceHandle();
int ResourceHandleDepth();
int ResourceHandleFaults();

// Texts sent with sendStringToExecute that have not run yet.
std::vector<std::wstring> PendingStrings();
}  // namespace cad
