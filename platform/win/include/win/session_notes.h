// Notes said once a session.
//
// The host program and the plug-ins it loads share this library, while each
// plug-in keeps its own copy of the static libraries it links: a note that
// is to be said once for the whole process (not once per plug-in) is
// remembered here. A note is known by its subject (a file's host path, say)
// and a name for what it says; forgetting a subject (its file was written
// anew) lets each of its notes be said again.
#pragma once
#include <string_view>

namespace win {

// True the first time it is asked for this subject and note in the process:
// the caller says the note now. False every later time, until the subject
// is forgotten.
bool FirstTimeForNote(std::string_view subject, std::string_view note);
// Forgets every note of the subject; nothing happens when it has none.
void ForgetNotes(std::string_view subject);

}  // namespace win
