// Layout files on arbitrary bytes: the reader always ends, keeps within its
// line limit, and every group read lays out a grid whose cells stay within
// the held sizes. The section read is named by the first header of the file
// (or "S"), so the fuzzer reaches the groups without guessing names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawplugin/layout.h"
#include "win/window_host.h"

namespace {

// Four controls of different natural sizes on one dialog, made once.
struct Controls {
  HWND dialog = nullptr;
  std::vector<HWND> children;
  Controls() {
    win::WindowSpec spec;
    spec.className = L"#32770";
    spec.style = WS_POPUP;
    spec.rect = {0, 0, 640, 480};
    dialog = win::CreateWindowObject(spec);
    for (int i = 0; i < 4; ++i) {
      win::WindowSpec child;
      child.className = L"STATIC";
      child.style = WS_CHILD;
      child.parent = dialog;
      child.rect = {0, 0, 10 + 30 * i, 5 + 40 * i};
      children.push_back(win::CreateWindowObject(child));
    }
  }
};

std::string FirstSectionName(const std::string& bytes) {
  if (bytes.size() > 2 && bytes[0] == '#' && bytes[1] != ' ') {
    const std::size_t close = bytes.find('#', 1);
    if (close != std::string::npos && bytes.find('\n') > close) return bytes.substr(1, close - 1);
  }
  return "S";
}

void CheckAxis(const std::vector<int>& sizes, const std::vector<int>& stretching) {
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    bool stretches = false;
    for (int s : stretching) stretches = stretches || s == static_cast<int>(i);
    if (!stretches && (sizes[i] < 0 || sizes[i] > 32767)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Controls controls;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  if (!file) return 0;
  LayoutReader reader;
  LayoutSection section;
  ReadLayoutSection(reader, section, file, FirstSectionName(bytes));
  std::fclose(file);
  if (reader.record.text.size() > 2047) std::abort();

  const char* names[] = {"a", "b", "c", "d"};
  for (const LayoutGroup& group : section.groups) {
    if (section.FindGroup(group.name) < 0) std::abort();
    LayoutGrid grid;
    for (int i = 0; i < 4; ++i) grid.RegisterControl(names[i], controls.children[i]);
    grid.SetTable(group);
    const int width = static_cast<int>(size * 37 % 5000) - 1000;
    grid.ApplyLayout(width, width / 2, 3, 4, 1);
    grid.ApplyLayout(width * 2, width, 0, 0, -1);
    CheckAxis(grid.columnWidth, grid.stretchColumns);
    CheckAxis(grid.rowHeight, grid.stretchRows);
    for (const LayoutControl& c : grid.controls) {
      if (!c.placed) continue;
      if (c.column < 0 || c.lastColumn < c.column || c.lastColumn >= static_cast<int>(grid.columnX.size())) std::abort();
      if (c.row < 0 || c.lastRow < c.row || c.lastRow >= static_cast<int>(grid.rowY.size())) std::abort();
    }
  }
  return 0;
}
