// Notes said once a session: each subject and note answers "first time"
// once, until its subject is forgotten.
#include <gtest/gtest.h>

#include "win/session_notes.h"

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

}  // namespace
