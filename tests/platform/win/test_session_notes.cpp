// Notes said once a session: each subject and note answers "first time"
// once, until its subject is forgotten; notes held until the language is
// known.
#include <gtest/gtest.h>

#include "win/session_notes.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace {

TEST(SessionNotes, EachNoteOfASubjectOnceUntilItIsForgotten) {
  const char a[] = "/tmp/session-notes-test/a.dat";
  const char b[] = "/tmp/session-notes-test/b.dat";
  EXPECT_TRUE(win::FirstTimeForNote(a, "unreadable"));
  EXPECT_FALSE(win::FirstTimeForNote(a, "unreadable"));
  EXPECT_TRUE(win::FirstTimeForNote(a, "drawAngle"));   // another note of the same subject
  EXPECT_TRUE(win::FirstTimeForNote(b, "unreadable"));  // the same note of another subject
  win::ForgetNotes(a);
  EXPECT_TRUE(win::FirstTimeForNote(a, "unreadable"));
  EXPECT_TRUE(win::FirstTimeForNote(a, "drawAngle"));
  EXPECT_FALSE(win::FirstTimeForNote(b, "unreadable"));  // only the forgotten subject starts anew
  win::ForgetNotes("/tmp/session-notes-test/never-said");
  win::ForgetNotes(a);
  win::ForgetNotes(b);
}

// A held note waits, and is said when released in the language of that
// moment, not of the moment it was said.
TEST(SessionNotes, HeldNotesAreSaidAtReleaseInItsLanguage) {
  win::CommandLineClear();
  win::SetUserTextEnglish(false);
  win::HoldNotes();
  win::SayNote(win::UserText::kSettingsFileUnreadable, {L"C:\\PDVOPTION.DAT"});
  EXPECT_EQ(win::CommandLineText(), L"");
  win::SetUserTextEnglish(true);
  win::ReleaseNotes();
  EXPECT_EQ(win::CommandLineText(),
            L"\n" + win::TextIn(true, win::UserText::kSettingsFileUnreadable, {L"C:\\PDVOPTION.DAT"}) + L"\n");
  // Released, a note is said at once.
  win::CommandLineClear();
  win::SayNote(win::UserText::kSaveNoFileName);
  EXPECT_EQ(win::CommandLineText(), L"\n" + win::TextIn(true, win::UserText::kSaveNoFileName) + L"\n");
  win::SetUserTextEnglish(false);
  win::CommandLineClear();
}

}  // namespace
