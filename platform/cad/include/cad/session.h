// What the host program sets up for a session: the file SAVE writes the
// drawing to, and the flag that ends the input when a signal comes.
#pragma once
#include <csignal>
#include <string>

namespace cad {

// The host path the SAVE command writes the drawing to (the host program
// sets its save target; SAVEAS sets the name it saved to). Empty: SAVE asks
// for a name as SAVEAS does.
void SetDrawingFile(const std::string& hostPath);
std::string DrawingFile();

// Input ends for good once *flag is not 0 (a signal handler sets it): the
// events still queued are dropped and every prompt after is cancelled for
// want of input, so the host ends as it does at the end of its input.
void SetInputStopFlag(const volatile std::sig_atomic_t* flag);

}  // namespace cad
