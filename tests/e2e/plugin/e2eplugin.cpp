// A small plug-in for the host tests. Its names carry the upper-case base
// name of its own module file (PREFIX), so that copies of it loaded under
// other names keep apart:
//   PREFIX_LINE, C:PREFIXLINE  drag a line to a start point, then turn it to
//                              an angle (a point, typed degrees or Enter = 0)
//   PREFIX_COUNT               counts its calls in a global of the module
//   PREFIX_ECHO                answers its first argument
//   PREFIX_KW                  asks for a point with the keywords
//                              "Spec Option Exit eXit"; answers what came
//   PREFIX_PUSH                pushes a resource handle and never pops it
//   PREFIX_LEAK                registers a filter, an editor reactor and a
//                              document reactor and never removes them
//   PREFIX_SEND                sends "(PREFIX_COUNT)" for execution, then
//                              asks for a point
//   PREFIX_TIMER               starts a one-shot timer of 200 ms that says
//                              "tick"
//   PREFIX_CLOSE               closes the current drawing
// and the command PREFIXCMD (local name PREFIXLOCAL, group PREFIX_GROUP)
// that asks for a point. Every application message is printed as
// "[PREFIX] message".
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "win/module.h"
#include "win/timer.h"

namespace {

int Counter = 0;
int TabPresses = 0;
int LastX = 0, LastY = 0;

std::wstring Prefix() {
  static std::wstring prefix;
  if (prefix.empty()) {
    wchar_t path[1024];
    GetModuleFileNameW(win::ModuleFromAddress(reinterpret_cast<const void*>(&Prefix)), path, 1024);
    std::wstring p = path;
    std::size_t slash = p.find_last_of(L"\\/");
    if (slash != std::wstring::npos) p = p.substr(slash + 1);
    std::size_t dot = p.find(L'.');
    if (dot != std::wstring::npos) p.resize(dot);
    for (auto& c : p) c = static_cast<wchar_t>(std::towupper(c));
    prefix = p;
  }
  return prefix;
}

void Say(const std::wstring& what) { acedPrompt((L"\n[" + Prefix() + L"] " + what).c_str()); }

struct Fn {
  const wchar_t* suffix;
  int code;
};
const Fn Functions[] = {{L"_LINE", 0}, {L"LINE", 1},  {L"_COUNT", 2}, {L"_ECHO", 3}, {L"_KW", 4},
                        {L"_PUSH", 5}, {L"_LEAK", 6}, {L"_SEND", 7},  {L"_TIMER", 8},
                        {L"_CLOSE", 9}};

std::wstring FunctionName(const Fn& f) {
  return f.code == 1 ? L"C:" + Prefix() + f.suffix : Prefix() + f.suffix;
}

// Tab during a drag ends it at once, as a click where the mouse is.
BOOL TabFilter(MSG* msg) {
  if (msg->message == WM_MOUSEMOVE) {
    LastX = LOWORD(static_cast<UINT_PTR>(msg->lParam));
    LastY = HIWORD(static_cast<UINT_PTR>(msg->lParam));
  } else if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    ++TabPresses;
    msg->message = WM_LBUTTONDOWN;
    msg->wParam = 0;
    msg->lParam = MAKELPARAM(LastX, LastY);
  }
  return FALSE;
}

ads_point Base = {0, 0, 0};

int MoveCallback(ads_point pt, ads_matrix m) {
  m[0][3] = pt[0];
  m[1][3] = pt[1];
  m[2][3] = pt[2];
  return RTNORM;
}

int TurnCallback(ads_point pt, ads_matrix m) {
  double a = std::atan2(pt[1] - Base[1], pt[0] - Base[0]);
  m[0][0] = std::cos(a);
  m[0][1] = -std::sin(a);
  m[1][0] = std::sin(a);
  m[1][1] = std::cos(a);
  m[0][3] = Base[0];
  m[1][3] = Base[1];
  return RTNORM;
}

void DragLine(bool command) {
  ads_point p0 = {0, 0, 0}, p1 = {10, 0, 0};
  resbuf* list = acutBuildList(RTDXF0, L"LINE", 10, p0, 11, p1, 0);
  int made = acdbEntMake(list);
  acutRelRb(list);
  ads_name line, ss, none = {0, 0};
  if (made != RTNORM || acdbEntLast(line) != RTNORM || acedSSAdd(line, none, ss) != RTNORM) {
    Say(L"could not make the line");
    acedRetNil();
    return;
  }
  acedRegisterFilterWinMsg(TabFilter);
  bool placed = false;
  double angle = 0;
  acedInitGet(0, L"eXit");
  int rc = acedDragGen(ss, L"\nStart point or [eXit]: ", 0, MoveCallback, Base);
  if (rc == RTNORM) {
    for (;;) {
      ads_point to;
      acedInitGet(RSG_OTHER, L"Undo");
      rc = acedDragGen(ss, L"\nAngle: ", 0, TurnCallback, to);
      if (rc == RTNORM) {
        angle = std::atan2(to[1] - Base[1], to[0] - Base[0]);
        placed = true;
      } else if (rc == RTNONE) {
        placed = true;
      } else if (rc == RTSTR) {
        wchar_t text[64];
        acedGetInput(text);
        wchar_t* end = nullptr;
        double deg = std::wcstod(text, &end);
        if (!end || *end || end == text) {
          acedPrompt(L"\nRequires valid numeric angle or second point.");
          continue;
        }
        angle = deg * 3.141592653589793 / 180.0;
        placed = true;
      }
      break;
    }
  }
  acedRemoveFilterWinMsg(TabFilter);
  if (placed) {
    ads_matrix m = {{std::cos(angle), -std::sin(angle), 0, Base[0]},
                    {std::sin(angle), std::cos(angle), 0, Base[1]},
                    {0, 0, 1, Base[2]},
                    {0, 0, 0, 1}};
    acedXformSS(ss, m);
    Say(L"placed, tabs " + std::to_wstring(TabPresses));
  } else {
    acdbEntDel(line);
    Say(L"discarded");
  }
  acedSSFree(ss);
  if (command)
    acedRetVoid();
  else if (placed)
    acedRetT();
  else
    acedRetNil();
}

void Keywords() {
  ads_point p;
  acedInitGet(0, L"Spec Option Exit eXit");
  int rc = acedGetPoint(nullptr, L"\nPoint or [Spec/Option/Exit/eXit]: ", p);
  wchar_t kw[32];
  switch (rc) {
    case RTKWORD:
      acedGetInput(kw);
      acedRetStr(kw);
      break;
    case RTNORM: acedRetStr(L"point"); break;
    case RTNONE: acedRetStr(L"none"); break;
    case RTCAN: acedRetStr(L"cancel"); break;
    default: acedRetStr(L"other"); break;
  }
}

struct LeakEd : AcEditorReactor {
  void lispEnded() override { Say(L"lisp ended"); }
};
struct LeakDoc : AcApDocManagerReactor {
  void documentActivated(AcApDocument*) override { Say(L"activated"); }
};
std::unique_ptr<LeakEd> LeakedEd;
std::unique_ptr<LeakDoc> LeakedDoc;

void SendThenAsk() {
  acDocManager->sendStringToExecute(acDocManager->curDocument(), (L"(" + Prefix() + L"_COUNT)\n").c_str(), false,
                                    false, true);
  ads_point p;
  if (acedGetPoint(nullptr, L"\nPoint: ", p) == RTNORM)
    Say(L"send point " + std::to_wstring(p[0]) + L"," + std::to_wstring(p[1]));
  else
    Say(L"send without point");
  acedRetVoid();
}

void OnTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Say(L"tick");
}

void Invoke() {
  switch (acedGetFunCode()) {
    case 0: DragLine(false); break;
    case 1: DragLine(true); break;
    case 2: acedRetInt(++Counter); break;
    case 3: {
      resbuf* args = acedGetArgs();
      if (args && args->restype == RTSTR)
        acedRetStr(args->resval.rstring);
      else
        acedRetNil();
      break;
    }
    case 4: Keywords(); break;
    case 5:
      acDocManager->pushResourceHandle(win::ModuleFromAddress(reinterpret_cast<const void*>(&Invoke)));
      acedRetVoid();
      break;
    case 6:
      // Freed when the module is unloaded, still registered with the host.
      acedRegisterFilterWinMsg(TabFilter);
      LeakedEd = std::make_unique<LeakEd>();
      LeakedDoc = std::make_unique<LeakDoc>();
      acedEditor->addReactor(LeakedEd.get());
      acDocManager->addReactor(LeakedDoc.get());
      acedRetVoid();
      break;
    case 7: SendThenAsk(); break;
    case 8:
      SetTimer(nullptr, 0, 200, OnTick);
      acedRetVoid();
      break;
    case 9:
      acedRetVoid();
      cad::CloseDocument(acDocManager->curDocument());
      break;
    default: break;
  }
}

void AskPointCommand() {
  ads_point p;
  if (acedGetPoint(nullptr, L"\nPoint: ", p) == RTNORM)
    Say(L"command point " + std::to_wstring(p[0]) + L"," + std::to_wstring(p[1]));
  else
    Say(L"command without point");
}

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
  switch (msg) {
    case AcRx::kInitAppMsg:
      acrxDynamicLinker->unlockApplication(appId);
      acrxDynamicLinker->registerAppMDIAware(appId);
      acedRegCmds->addCommand((Prefix() + L"_GROUP").c_str(), (Prefix() + L"CMD").c_str(),
                              (Prefix() + L"LOCAL").c_str(), ACRX_CMD_MODAL, AskPointCommand);
      Say(L"init");
      break;
    case AcRx::kUnloadAppMsg:
      acedRegCmds->removeGroup((Prefix() + L"_GROUP").c_str());
      Say(L"unload");
      break;
    case AcRx::kLoadDwgMsg:
      for (const Fn& f : Functions) acedDefun(FunctionName(f).c_str(), f.code);
      Say(L"load drawing");
      break;
    case AcRx::kUnloadDwgMsg:
      for (const Fn& f : Functions) acedUndef(FunctionName(f).c_str(), f.code);
      Say(L"unload drawing");
      break;
    case AcRx::kInvkSubrMsg:
      Invoke();
      break;
    default:
      break;
  }
  return AcRx::kRetOK;
}
