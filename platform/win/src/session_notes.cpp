/*
 * Remembers which notes were said about each subject, so callers can say a note only once, and
 * sends notes to the command line or to stderr. Between HoldNotes and ReleaseNotes, notes are
 * queued and then said in the order they came. One mutex guards the table of said notes, the
 * holding flag and the queue, while the saying itself happens outside the lock.
 */
#include "win/session_notes.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "win/sinks.h"

namespace win {
namespace {

std::mutex gMutex;
// Subject -> the notes said about it.
std::map<std::string, std::set<std::string, std::less<>>, std::less<>> gSaid;

struct Held {
  HeldText note;
  NoteSink sink;
};
bool gHolding = false;
std::vector<Held> gHeld;

void Say(const HeldText& note, NoteSink sink) {
  if (sink == NoteSink::kCommandLine)
    CommandLineWrite(L"\n" + note.Wide() + L"\n");
  else
    std::fprintf(stderr, "%s\n", note.Utf8().c_str());
}

}  // namespace

bool FirstTimeForNote(std::string_view subject, std::string_view note) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gSaid.find(subject);
  if (it == gSaid.end()) it = gSaid.emplace(std::string(subject), std::set<std::string, std::less<>>()).first;
  // True only the first time this note is seen for this subject.
  return it->second.emplace(note).second;
}

void ForgetNotes(std::string_view subject) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gSaid.find(subject);
  // Dropping a subject lets all its notes count as new again.
  if (it != gSaid.end()) gSaid.erase(it);
}

void SayNote(const HeldText& note, NoteSink sink) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gHolding) {
      gHeld.push_back({note, sink});
      return;
    }
  }
  Say(note, sink);
}

void SayNote(UserText id, std::initializer_list<std::wstring_view> args) {
  HeldText note{id, {}};
  std::size_t i = 0;
  for (std::wstring_view a : args)
    if (i < std::size(note.args)) note.args[i++] = a;
  SayNote(note, NoteSink::kCommandLine);
}

void HoldNotes() {
  std::lock_guard<std::mutex> lock(gMutex);
  gHolding = true;
}

void ReleaseNotes() {
  std::vector<Held> held;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gHolding = false;
    // The queue is taken under the lock and said outside it.
    held.swap(gHeld);
  }
  for (const Held& h : held) Say(h.note, h.sink);
}

}  // namespace win
