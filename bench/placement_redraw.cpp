// What Shift or Tab costs the user during placement: the previous preview
// erased, the part script run, its entities made and collected into the
// new preview.
//
// The floor makes the same entities directly from C++: the very group lists
// the part's primitives handed to acdbEntMake (recorded on the way through),
// built node by node, made, released, and the previous set erased.
//
// A breakdown, BM_ScriptOnly, runs the part script alone: the primitives
// build their group lists and hand them on, but nothing is made, so nothing
// is collected or erased either. Redraw minus it is what making, collecting
// and erasing the entities cost.
//
// Both sides run as the placement loop runs them: inside an open undo group
// with the undo journal on, in one drawing that keeps every erased entity.
// A fixed number of redraws per run keeps the drawing the size a long
// placement session leaves behind, and the same for every build.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/database.h"
#include "cad/docman.h"
#include "engine/drawer.h"
#include "engine/drawsettings.h"
#include "settings/folders.h"
#include "win/path.h"
#include "win/sinks.h"

namespace {

namespace fs = std::filesystem;

// --- recording what the primitives hand to the host --------------------------------

using EntMakeFn = int (*)(const resbuf*);
EntMakeFn RealEntMake() {
  static const auto fn = reinterpret_cast<EntMakeFn>(::dlsym(RTLD_NEXT, "_Z11acdbEntMakePK6resbuf"));
  return fn;
}

bool g_recording = false;
std::vector<resbuf*> g_recorded;
// While discarding, lists handed to acdbEntMake are counted and dropped.
bool g_discarding = false;
int g_discarded = 0;

bool IsStringCode(short code) {
  // The string-valued codes the primitives use.
  return code == RTDXF0 || (code >= 1 && code <= 9) || (code >= 100 && code <= 105) ||
         (code >= 1000 && code <= 1009 && code != 1004) || code == RTSTR;
}

// A copy of a group list, node by node, as a caller building it would.
resbuf* CopyList(const resbuf* from) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; from; from = from->rbnext) {
    resbuf* rb = acutNewRb(from->restype);
    if (IsStringCode(from->restype)) {
      acutDelString(rb->resval.rstring);
      rb->resval.rstring = acutNewString(from->resval.rstring);
    } else {
      rb->resval = from->resval;
    }
    *tail = rb;
    tail = &rb->rbnext;
  }
  return head;
}

}  // namespace

// Every acdbEntMake of the program passes here; while recording, the list is
// kept for the floor.
int acdbEntMake(const resbuf* ent) {
  if (g_recording) g_recorded.push_back(CopyList(ent));
  if (g_discarding) {
    ++g_discarded;
    return RTNORM;
  }
  return RealEntMake()(ent);
}

namespace {

class BenchDrawer : public CPdvDrawEx {
 public:
  using CPdvDrawEx::CPdvDrawEx;
  void InitSpecSelection() override {
    SpecSelection s;
    s.listIndex = defaultListIndex;
    s.daxRow = currentItem.daxidx;
    s.bolt = 1;
    s.shaft = 2;
    s.insideL = defaultL;
    s.insideR = defaultR;
    SpecSelectionMap.emplace(name, s);
  }
  void SetPartCaptions(SpecDialogState*) override {}
  int GetSelectedRowValue(SpecDialogState*) override { return 0; }
};

bool AnyTitle(const wchar_t*, std::wstring& k, std::wstring& e) {
  k = e = L"Coupling";
  return true;
}

void QuietCommand(std::initializer_list<const wchar_t*> words) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const wchar_t* w : words) {
    *tail = acutBuildList(RTSTR, w, 0);
    tail = &(*tail)->rbnext;
  }
  acedCmd(head);
  acutRelRb(head);
}

// One host with the staged product, made once for the whole program; each
// run gets a drawing of its own with an undo group open as during placement.
void Host() {
  static bool ready = false;
  if (ready) {
    cad::CloseAllDocuments();
    cad::NewDocument();
    QuietCommand({L"_.UNDO", L"_CONTROL", L"_ALL"});
    QuietCommand({L"_.UNDO", L"_GROUP"});
    return;
  }
  ready = true;
  const fs::path root = fs::temp_directory_path() / ("placement-bench-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(QW_STAGE_DIR, root, fs::copy_options::recursive);
  win::SetMachineRoot(root.string());
  ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
  cad::EnsureHostWindows();
  cad::NewDocument();
  SetGlobalOptionDefaults();
  DrawOptions.modelDisp = 0;
  SetPartTitleLookup(&AnyTitle);
  win::SetCommandLineListener({});
  QuietCommand({L"_.UNDO", L"_CONTROL", L"_ALL"});
  QuietCommand({L"_.UNDO", L"_GROUP"});
}

const char* const kCommands[] = {"QIXWYNH", "QIXWYNJ", "QIXWYND", "QIXWYNO", "QIXWYNR"};
constexpr int kRedraws = 4000;

void BM_RedrawPreview(benchmark::State& state) {
  Host();
  BenchDrawer d(L"qixwyn//qixwyn.json", kCommands[state.range(0)]);
  d.Prepare();
  if (!d.loaded || d.DrawPreview() == 0) {
    state.SkipWithError("the part did not draw");
    return;
  }
  for (auto _ : state) {
    d.ErasePreview();
    benchmark::DoNotOptimize(d.DrawPreview());
  }
  state.counters["entities"] = d.previewCount;
  state.SetLabel(kCommands[state.range(0)]);
  d.ErasePreview();
}

void BM_DirectEntities(benchmark::State& state) {
  Host();
  g_recorded.clear();
  {
    BenchDrawer d(L"qixwyn//qixwyn.json", kCommands[state.range(0)]);
    d.Prepare();
    g_recording = true;
    const int drawn = d.loaded ? d.DrawPreview() : 0;
    g_recording = false;
    if (drawn == 0) {
      state.SkipWithError("the part did not draw");
      return;
    }
    if (static_cast<int>(g_recorded.size()) != drawn) {
      state.SkipWithError("the preview does not hold what the primitives made");
      return;
    }
    d.ErasePreview();
  }
  std::vector<std::array<std::int64_t, 2>> made;
  made.reserve(g_recorded.size());
  for (auto _ : state) {
    for (const auto& m : made) {
      ads_name e = {m[0], m[1]};
      acdbEntDel(e);
    }
    made.clear();
    for (const resbuf* list : g_recorded) {
      resbuf* copy = CopyList(list);
      ads_name e;
      acdbEntMakeX(copy, e);
      acutRelRb(copy);
      made.push_back({e[0], e[1]});
    }
  }
  for (const auto& m : made) {
    ads_name e = {m[0], m[1]};
    acdbEntDel(e);
  }
  state.counters["entities"] = static_cast<double>(g_recorded.size());
  state.SetLabel(kCommands[state.range(0)]);
  for (resbuf* rb : g_recorded) acutRelRb(rb);
  g_recorded.clear();
}

void BM_ScriptOnly(benchmark::State& state) {
  Host();
  BenchDrawer d(L"qixwyn//qixwyn.json", kCommands[state.range(0)]);
  d.Prepare();
  if (!d.loaded || d.DrawPreview() == 0) {
    state.SkipWithError("the part did not draw");
    return;
  }
  d.ErasePreview();
  g_discarding = true;
  g_discarded = 0;
  for (auto _ : state) d.Draw();
  g_discarding = false;
  state.counters["entities"] = static_cast<double>(g_discarded) / static_cast<double>(state.iterations());
  state.SetLabel(kCommands[state.range(0)]);
}

BENCHMARK(BM_RedrawPreview)->DenseRange(0, 4)->Iterations(kRedraws)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectEntities)->DenseRange(0, 4)->Iterations(kRedraws)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptOnly)->DenseRange(0, 4)->Iterations(kRedraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
