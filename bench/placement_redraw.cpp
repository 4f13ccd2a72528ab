// What Shift or Tab costs the user during placement: the previous preview
// erased, the part script run, its entities made and collected into the
// new preview. The floor makes and erases the same entities directly
// through the host API from their group lists.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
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

// One host with the staged product, made once for the whole program.
void Host() {
  static bool ready = false;
  if (ready) return;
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
  // No undo journal: both sides would only measure its growth.
  resbuf* none = acutBuildList(RTSTR, L"_.UNDO", RTSTR, L"_CONTROL", RTSTR, L"_NONE", 0);
  acedCmd(none);
  acutRelRb(none);
  win::SetCommandLineListener({});
}

const char* const kCommands[] = {"QIXWYNH", "QIXWYNJ", "QIXWYND", "QIXWYNO", "QIXWYNR"};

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
  std::vector<resbuf*> lists;
  {
    BenchDrawer d(L"qixwyn//qixwyn.json", kCommands[state.range(0)]);
    d.Prepare();
    if (!d.loaded || d.DrawPreview() == 0) {
      state.SkipWithError("the part did not draw");
      return;
    }
    std::int32_t n = 0;
    acedSSLength(d.preview, &n);
    for (std::int32_t i = 0; i < n; ++i) {
      ads_name e;
      acedSSName(d.preview, i, e);
      resbuf* full = acdbEntGet(e);
      // Without the entity's own name and handle: a new entity each time.
      resbuf* head = nullptr;
      resbuf** tail = &head;
      for (resbuf* rb = full; rb;) {
        resbuf* next = rb->rbnext;
        if (rb->restype == -1 || rb->restype == 5 || rb->restype == 330) {
          rb->rbnext = nullptr;
          acutRelRb(rb);
        } else {
          rb->rbnext = nullptr;
          *tail = rb;
          tail = &rb->rbnext;
        }
        rb = next;
      }
      lists.push_back(head);
    }
    d.ErasePreview();
  }
  std::vector<std::array<std::int64_t, 2>> made(lists.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      ads_name e;
      acdbEntMakeX(lists[i], e);
      made[i] = {e[0], e[1]};
    }
    for (auto& m : made) {
      ads_name e = {m[0], m[1]};
      acdbEntDel(e);
    }
  }
  state.counters["entities"] = static_cast<double>(lists.size());
  state.SetLabel(kCommands[state.range(0)]);
  for (resbuf* rb : lists) acutRelRb(rb);
}

BENCHMARK(BM_RedrawPreview)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectEntities)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
