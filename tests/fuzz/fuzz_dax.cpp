// The size-table readers on arbitrary file contents: never crash, never
// read past the file, and whatever loads is consistent with its counts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dax.h"
#include "settings/folders.h"
#include "win/path.h"

namespace {

std::filesystem::path Root() {
  static const std::filesystem::path root = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("qw-fuzz-dax-" + std::to_string(getpid()));
    std::filesystem::create_directories(p / "drive_c/Pardovane/2010");
    std::filesystem::create_directories(p / "drive_c/Pardovane/DATA");
    win::SetMachineRoot(p.string());
    ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
    return p;
  }();
  return root;
}

void WriteFile(const std::filesystem::path& p, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path root = Root();
  WriteFile(root / "drive_c/Pardovane/2010/F.DAX", data, size);
  WriteFile(root / "drive_c/Pardovane/DATA/F.DAX", data, size);

  CPdvDax dax;
  if (dax.Load("F.DAX") == 1) {
    const auto& f = dax.file;
    if (f.rows < 0 || f.cols < 0 || f.rowData.GetSize() != f.rows) std::abort();
    for (const auto& row : f.rowData)
      if (row.values.GetSize() != f.cols) std::abort();
    // Every value came from the file: the rows cannot claim more bytes than it has.
    if (static_cast<std::size_t>(f.rows) * f.cols * 4 > size) std::abort();
  }

  const int row = size ? data[size - 1] % 8 - 1 : 0;
  std::vector<double> values;
  if (dax.ReadRow(L"F", row, values) == 1 && values.size() * 4 > size) std::abort();
  return 0;
}
