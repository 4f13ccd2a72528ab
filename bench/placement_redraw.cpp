// What Shift or Tab costs the user during placement: the previous preview
// erased, the part script run, its entities made and collected into the
// new preview.
//
// The floor makes the same entities directly from C++: the group lists of
// the entities a preview holds (whether a primitive or a host command such
// as the hatch made them), built node by node, made, released, and the
// previous set erased.
//
// A breakdown, BM_ScriptOnly, runs the part script alone: the primitives
// build their group lists and hand them on, but nothing is made, so nothing
// is collected or erased either. Redraw minus it is what making, collecting
// and erasing the entities cost.
//
// Redraw and floor alternate in one loop and are timed apart (see
// BM_RedrawOverFloor), so the ratio holds on a busy machine.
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
#include "paired_timer.h"
#include "settings/folders.h"
#include "win/path.h"
#include "win/sinks.h"

namespace {

namespace fs = std::filesystem;

// --- what the primitives hand to the host --------------------------------

using EntMakeFn = int (*)(const resbuf*);
EntMakeFn RealEntMake() {
  static const auto fn = reinterpret_cast<EntMakeFn>(::dlsym(RTLD_NEXT, "_Z11acdbEntMakePK6resbuf"));
  return fn;
}

// While discarding, lists handed to acdbEntMake are counted and dropped.
bool g_discarding = false;
int g_discarded = 0;

bool IsStringCode(short code) {
  // The string-valued group codes of entity lists.
  return code == RTDXF0 || code == RTSTR || (code >= 0 && code <= 9) || (code >= 100 && code <= 105) ||
         (code >= 300 && code <= 309) || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
         (code >= 410 && code <= 419) || (code >= 430 && code <= 439) || (code >= 470 && code <= 481) ||
         code == 999 || (code >= 1000 && code <= 1009 && code != 1004);
}

// A copy of one group, as a caller building a list would make it.
resbuf* CopyNode(const resbuf* from) {
  resbuf* rb = acutNewRb(from->restype);
  if (IsStringCode(from->restype)) {
    acutDelString(rb->resval.rstring);
    rb->resval.rstring = acutNewString(from->resval.rstring);
  } else {
    rb->resval = from->resval;
  }
  return rb;
}

// A copy of a group list, node by node.
resbuf* CopyList(const resbuf* from) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; from; from = from->rbnext) {
    *tail = CopyNode(from);
    tail = &(*tail)->rbnext;
  }
  return head;
}

}  // namespace

// Every acdbEntMake of the program passes here; while discarding, lists are
// counted and dropped (BM_ScriptOnly).
int acdbEntMake(const resbuf* ent) {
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
  // Installed files keep the times they were installed with, as an
  // installer leaves them: none looks as if it changed a moment ago.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root);
    std::error_code ec;
    fs::last_write_time(entry.path(), fs::last_write_time(fs::path(QW_STAGE_DIR) / relative, ec), ec);
  }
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

// The group lists of the entities one preview of the part holds, as
// acdbEntGet gives them without the entity name, handle and owner (what
// the primitives made, and what host commands such as the hatch made for
// them); empty when the part does not draw.
std::vector<resbuf*> RecordPart(const char* command) {
  BenchDrawer d(L"qixwyn//qixwyn.json", command);
  d.Prepare();
  std::vector<resbuf*> lists;
  if (!d.loaded || d.DrawPreview() == 0) return lists;
  std::int32_t count = 0;
  acedSSLength(d.preview, &count);
  for (std::int32_t i = 0; i < count; ++i) {
    ads_name e;
    if (acedSSName(d.preview, i, e) != RTNORM) continue;
    resbuf* got = acdbEntGet(e);
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const resbuf* rb = got; rb; rb = rb->rbnext) {
      if (rb->restype == -1 || rb->restype == 5 || rb->restype == 330) continue;
      resbuf* one = CopyNode(rb);
      *tail = one;
      tail = &one->rbnext;
    }
    acutRelRb(got);
    if (head) lists.push_back(head);
  }
  d.ErasePreview();
  return lists;
}

// The floor: the previous set erased, then the preview's lists built node by
// node, made and released.
class DirectFloor {
 public:
  explicit DirectFloor(std::vector<resbuf*> lists) : lists_(std::move(lists)) {
    made_.reserve(lists_.size());
  }
  ~DirectFloor() {
    Erase();
    for (resbuf* rb : lists_) acutRelRb(rb);
  }
  bool empty() const { return lists_.empty(); }
  std::size_t size() const { return lists_.size(); }
  void Redraw() {
    Erase();
    for (const resbuf* list : lists_) {
      resbuf* copy = CopyList(list);
      ads_name e;
      acdbEntMakeX(copy, e);
      acutRelRb(copy);
      made_.push_back({e[0], e[1]});
    }
  }

 private:
  void Erase() {
    for (const auto& m : made_) {
      ads_name e = {m[0], m[1]};
      acdbEntDel(e);
    }
    made_.clear();
  }
  std::vector<resbuf*> lists_;
  std::vector<std::array<std::int64_t, 2>> made_;
};

// Redraw and floor alternate inside one loop and are timed separately, so
// whatever else the machine does at a moment hits both sides alike. The
// ratio counter is the run's redraw time over its floor time; with
// repetitions, its median is the figure to read.
void BM_RedrawOverFloor(benchmark::State& state) {
  Host();
  const char* command = kCommands[state.range(0)];
  DirectFloor floor(RecordPart(command));
  if (floor.empty()) {
    state.SkipWithError("the part did not draw, or its preview differs from what it made");
    return;
  }
  BenchDrawer d(L"qixwyn//qixwyn.json", command);
  d.Prepare();
  if (!d.loaded || d.DrawPreview() == 0) {
    state.SkipWithError("the part did not draw");
    return;
  }
  PairedTimer timer;
  timer.Run(
      state,
      [&] {
        d.ErasePreview();
        benchmark::DoNotOptimize(d.DrawPreview());
      },
      [&] { floor.Redraw(); });
  timer.Report(state, "redraw", "floor");
  state.counters["entities"] = static_cast<double>(floor.size());
  state.SetLabel(command);
  d.ErasePreview();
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

BENCHMARK(BM_RedrawOverFloor)
    ->DenseRange(0, 4)
    ->Iterations(kRedraws)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptOnly)->DenseRange(0, 4)->Iterations(kRedraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
