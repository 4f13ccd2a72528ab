// The reactors of the placement: the editor reactor tells when a drawing
// opens or an AutoLISP function ends, the document reactor puts the editor
// hooks up again on the document that is current now.
#include "engine/symdraw.h"

void CTagEdReactor::beginDwgOpen(const ACHAR*) { busy = true; }
void CTagEdReactor::lispEnded() { busy = false; }
void CTagEdReactor::lispCancelled() { busy = false; }

void CDocReactor::documentCreated(AcApDocument*) { ReinstallEditorHooks(); }
void CDocReactor::documentToBeDestroyed(AcApDocument*) { ReinstallEditorHooks(); }
void CDocReactor::documentActivated(AcApDocument*) { ReinstallEditorHooks(); }
