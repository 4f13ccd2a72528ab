// SAVE and SAVEAS: the drawing written whole as DXF while the session runs.
// SAVE writes to the drawing's file (the host program's save target, or the
// name SAVEAS gave last); SAVEAS asks for a host path or a Windows path
// and keeps the host path as the drawing's file. A target that cannot take the drawing is refused as the
// host program refuses its save target, and the drawing stays as it was.
#include "cad/database.h"
#include "cad/session.h"
#include "cmd_internal.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/usertext.h"

namespace cad {

namespace {
using St = Prompter::St;

std::string& DrawingFileStorage() {
  static std::string file;
  return file;
}

int Write(Prompter& p, const std::string& path) {
  std::string error;
  if (!SaveDxf(*WorkingDatabase(), path, &error)) {
    p.Reject(L"Cannot save the drawing to " + win::Utf8ToWide(path) + L": " + win::Utf8ToWide(error) + L".");
    return RTERROR;
  }
  DrawingFileStorage() = path;
  p.Message(L"\nDrawing saved as " + win::Utf8ToWide(path) + L".");
  return RTNORM;
}
}  // namespace

void SetDrawingFile(const std::string& hostPath) { DrawingFileStorage() = hostPath; }
std::string DrawingFile() { return DrawingFileStorage(); }

int CmdSaveAs(Prompter& p) {
  const std::wstring current = win::Utf8ToWide(DrawingFile());
  CommandToken t;
  for (;;) {
    St st = p.Ask([&] { return current.empty() ? L"\nSave drawing as: " : L"\nSave drawing as <" + current + L">: "; }, t);
    if (st != St::Ok) return p.Stopped(st);
    std::wstring name;
    if (!TextOf(t, name)) name.clear();
    if (name.empty() && IsEmpty(t)) name = current;
    if (name.empty()) {
      if (!p.Reject(L"Requires a file name.")) return p.Failed();
      continue;
    }
    // A Windows path is mapped as every Windows path of the system is (drive
    // C: on the machine root, Z: on the host's root); one that cannot be is
    // refused as a save that fails is, never taken for a host file name.
    std::string target = win::WideToUtf8(name);
    if (win::IsWindowsPathText(name)) {
      target = win::MapPath(name);
      if (target.empty()) {
        p.Reject(win::Text(win::UserText::kHostSaveAsUnmapped, {name}));
        return RTERROR;
      }
    }
    return Write(p, target);
  }
}

int CmdSave(Prompter& p) {
  const std::string file = DrawingFile();
  return file.empty() ? CmdSaveAs(p) : Write(p, file);
}

}  // namespace cad
