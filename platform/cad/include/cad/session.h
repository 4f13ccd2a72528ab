// What the host program sets up for a session: the file SAVE writes the
// drawing to, the file the session's end writes it to, and the flag that
// ends the input when a signal comes.
#pragma once
#include <csignal>
#include <string>

namespace cad {

// The host path the SAVE command writes the drawing to (the host program
// sets its save target; SAVEAS sets the name it saved to). Empty: SAVE asks
// for a name as SAVEAS does.
void SetDrawingFile(const std::string& hostPath);
std::string DrawingFile();

// The host path the host program writes the drawing to when the session
// ends, whatever was saved before (empty: none). SAVEAS onto it is a save to
// the drawing's own file: it asks no question before replacing it.
void SetSaveTarget(const std::string& hostPath);

// Input ends for good once *flag is not 0 (a signal handler sets it): the
// events still queued are dropped and every prompt after is cancelled for
// want of input, so the host ends as it does at the end of its input.
void SetInputStopFlag(const volatile std::sig_atomic_t* flag);

}  // namespace cad
