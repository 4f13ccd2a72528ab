// Notes said once a session.
//
// The host program and the plug-ins it loads share this library, while each
// plug-in keeps its own copy of the static libraries it links: a note that
// is to be said once for the whole process (not once per plug-in) is
// remembered here. A note is known by its subject (a file's host path, say)
// and a name for what it says; forgetting a subject (its file was written
// anew) lets each of its notes be said again.
//
// Notes for the command line may also be held: a program that says them
// before it knows its session's language (it reads the language from the
// same files the notes are about) keeps them until it does.
#pragma once
#include <initializer_list>
#include <string_view>

#include "win/usertext.h"

namespace win {

// True the first time it is asked for this subject and note in the process:
// the caller says the note now. False every later time, until the subject
// is forgotten.
bool FirstTimeForNote(std::string_view subject, std::string_view note);
// Forgets every note of the subject; nothing happens when it has none.
void ForgetNotes(std::string_view subject);

// Where a note is said, on a line of its own.
enum class NoteSink { kCommandLine, kStandardError };
// Says the note; while notes are held, it is kept instead, to be said when
// they are released.
void SayNote(const HeldText& note, NoteSink sink);
// The same for a message on the command line (three arguments at most).
void SayNote(UserText id, std::initializer_list<std::wstring_view> args = {});
// From HoldNotes to ReleaseNotes, SayNote keeps its notes; released, they are
// said in order, in the message language of that moment. A program that
// never releases them (it ends first) says none of them.
void HoldNotes();
void ReleaseNotes();

}  // namespace win
