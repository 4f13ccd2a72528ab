#include "win/session_notes.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace win {
namespace {

std::mutex gMutex;
// Subject -> the notes said about it.
std::map<std::string, std::set<std::string, std::less<>>, std::less<>> gSaid;

}  // namespace

bool FirstTimeForNote(std::string_view subject, std::string_view note) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gSaid.find(subject);
  if (it == gSaid.end()) it = gSaid.emplace(std::string(subject), std::set<std::string, std::less<>>()).first;
  return it->second.emplace(note).second;
}

void ForgetNotes(std::string_view subject) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gSaid.find(subject);
  if (it != gSaid.end()) gSaid.erase(it);
}

}  // namespace win
