// SAVE and SAVEAS: the drawing written whole as DXF while the session runs.
// SAVE writes to the drawing's file (the host program's save target, or the
// name SAVEAS gave last); SAVEAS asks for a host path or a Windows path
// and keeps the host path as the drawing's file. A typed name without an
// extension gets ".dxf"; a file that exists and is not the drawing's own
// (its current file, or the file the session's end writes) is replaced only
// when the user answers yes. A target that cannot take the
// drawing is refused as the host program refuses its save target, and the
// drawing stays as it was.
#include <sys/stat.h>

#include <string_view>

#include "cad/database.h"
#include "cad/session.h"
#include "cmd_internal.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/usertext.h"

namespace cad {

namespace {
using St = Prompter::St;
using win::UserText;

std::string& DrawingFileStorage() {
  static std::string file;
  return file;
}
std::string& SaveTargetStorage() {
  static std::string file;
  return file;
}

int Write(Prompter& p, const std::string& path) {
  std::string error;
  if (!SaveDxf(*WorkingDatabase(), path, &error)) {
    p.Reject(win::Text(UserText::kSaveDrawingNotSaved, {win::Utf8ToWide(path), win::Utf8ToWide(error)}));
    return RTERROR;
  }
  DrawingFileStorage() = path;
  p.Message(L"\n" + win::Text(UserText::kSaveDrawingSaved, {win::Utf8ToWide(path)}));
  return RTNORM;
}

// A typed name whose file name has no extension gets ".dxf"; a name with
// another extension keeps it. A name that ends in a separator, "." or ".."
// names a folder and is left for the save to refuse; a leading dot starts
// no extension (".plan" becomes ".plan.dxf").
std::wstring WithDxfExtension(const std::wstring& name, bool windowsPath) {
  const std::size_t cut = name.find_last_of(windowsPath ? L"/\\" : L"/");
  const std::wstring_view file = std::wstring_view(name).substr(cut == std::wstring::npos ? 0 : cut + 1);
  if (file.empty() || file == L"." || file == L".." || file.find(L'.', 1) != std::wstring_view::npos) return name;
  return name + L".dxf";
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One file on disk under both names (links followed).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The answers to the replace question in either language, yes before no;
// an empty answer is No.
constexpr std::wstring_view kReplaceAnswers[] = {L"Yes", L"예", L"No", L"아니요", L"아니오"};
constexpr int kYesAnswers = 2;

// Asks whether the file `existing` is replaced. RTNORM with *replace set, or
// the command's result when it stops at the question (Esc, no more input).
int AskReplace(Prompter& p, const std::string& existing, bool* replace) {
  const std::wstring shown = win::Utf8ToWide(existing);
  CommandToken t;
  for (;;) {
    const St st = p.Ask([&] { return L"\n" + win::Text(UserText::kSaveReplaceQuestion, {shown}) + L" "; }, t);
    if (st != St::Ok) return p.Stopped(st);
    if (IsEmpty(t)) {
      *replace = false;
      return RTNORM;
    }
    if (const int answer = MatchKeyword(t, kReplaceAnswers); answer >= 0) {
      *replace = answer < kYesAnswers;
      return RTNORM;
    }
    if (!p.Reject(win::Text(UserText::kSaveReplaceAnswer))) return p.Failed();
  }
}
}  // namespace

void SetDrawingFile(const std::string& hostPath) { DrawingFileStorage() = hostPath; }
void SetSaveTarget(const std::string& hostPath) { SaveTargetStorage() = hostPath; }
std::string DrawingFile() { return DrawingFileStorage(); }

int CmdSaveAs(Prompter& p) {
  const std::string currentFile = DrawingFile();
  const std::wstring current = win::Utf8ToWide(currentFile);
  CommandToken t;
  std::string target;
  for (;;) {
    St st = p.Ask([&] { return current.empty() ? L"\nSave drawing as: " : L"\nSave drawing as <" + current + L">: "; }, t);
    if (st != St::Ok) return p.Stopped(st);
    std::wstring name;
    if (!TextOf(t, name)) name.clear();
    if (name.empty() && IsEmpty(t) && !current.empty()) {
      target = currentFile;  // the drawing's own file, as it is named
      break;
    }
    if (name.empty()) {
      if (!p.Reject(win::Text(UserText::kSaveNeedsFileName))) return p.Failed();
      continue;
    }
    // A Windows path is mapped as every Windows path of the system is (drive
    // C: on the machine root, Z: on the host's root); one that cannot be is
    // refused as a save that fails is, never taken for a host file name.
    const bool windowsPath = win::IsWindowsPathText(name);
    name = WithDxfExtension(name, windowsPath);
    target = win::WideToUtf8(name);
    if (windowsPath) {
      target = win::MapPath(name);
      if (target.empty()) {
        p.Reject(win::Text(UserText::kHostSaveAsUnmapped, {name}));
        return RTERROR;
      }
    }
    break;
  }
  // The session's end writes its save target whatever is answered here, so
  // that file is the drawing's own as much as the current one is.
  if (IsRegularFile(target) && !SameFile(target, currentFile) && !SameFile(target, SaveTargetStorage())) {
    bool replace = false;
    if (int stopped = AskReplace(p, target, &replace); stopped != RTNORM) return stopped;
    if (!replace) {
      p.Message(L"\n" + win::Text(UserText::kSaveFileKept, {win::Utf8ToWide(target)}));
      return RTNORM;
    }
  }
  return Write(p, target);
}

int CmdSave(Prompter& p) {
  const std::string file = DrawingFile();
  return file.empty() ? CmdSaveAs(p) : Write(p, file);
}

}  // namespace cad
