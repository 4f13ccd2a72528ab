// settings_demo <machine root>
// Installs nothing but the two settings files: writes the default option and
// layer files to C:\Pardovane\2010x64\ under the machine root, reads them
// back into fresh records and prints what it did.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "settings/folders.h"
#include "settings/options.h"
#include "win/codepage.h"
#include "win/path.h"

namespace {

// Converts wide text to UTF-8 for printf.
std::string U8(const std::wstring& w) { return win::WideToUtf8(w); }

void PrintOptions(const OptionRecord& o) {
  std::printf(
      "  centerLine=%d multDraw=%d nextState=%d modelDisp=%d polylineDraw=%d group=%d\n"
      "  drawAngleOn=%d drawAngle=%.17g incrementOn=%d increment=%.17g\n"
      "  coordinates=%d specification=%d english=%d\n",
      o.centerLine, o.multDraw, o.nextState, o.modelDisp, o.polylineDraw, o.group,
      o.drawAngleOn, o.drawAngle, o.incrementOn, o.increment, o.coordinates, o.specification,
      o.english);
}

void PrintLayers(const LayerTable& t) {
  // The labels follow the order of the LayerTable rows, which PrintLayers reads by index 0 to 3.
  const char* roles[4] = {"centre", "thin", "hidden", "bill of materials"};
  for (int i = 0; i < 4; ++i) {
    std::printf("  row %d (%s): name %s, colour %d, linetype %s\n", i, roles[i],
                U8(t[i].name).c_str(), t[i].colour, U8(t[i].linetype).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <machine root folder>\n", argv[0]);
    return 2;
  }
  // ResolveFoldersFrom derives the install and data folders from this module path, so the folder
  // created below must match its directory.
  const std::wstring module = L"C:\\Pardovane\\2010x64\\PdvHov2010.x64.arx";
  std::error_code ec;
  // The folder is created under the machine root before the files are written.
  // drive_c/Pardovane/2010x64 matches the module's C:\Pardovane\2010x64.
  std::filesystem::create_directories(std::filesystem::path(argv[1]) / "drive_c/Pardovane/2010x64", ec);
  if (ec) {
    std::fprintf(stderr, "cannot create the install folder under %s: %s\n", argv[1],
                 ec.message().c_str());
    return 1;
  }
  win::SetMachineRoot(argv[1]);
  ResolveFoldersFrom(module.c_str());
  std::printf("machine root %s\n", win::MachineRoot().c_str());
  std::printf("install folder %s (data %s)\n", U8(InstallFolder).c_str(), U8(DataFolder).c_str());

  OptionSet defaults;
  std::string optionPath = win::MapPath(OptionFilePath());
  std::string layerPath = win::MapPath(LayerFilePath());
  // The layer file is written only if the option file was written. Either failure ends with status
  // 1.
  if (!WriteOptions(defaults.options) || !WriteLayers(defaults.layers)) {
    std::fprintf(stderr, "writing the settings files failed\n");
    return 1;
  }
  // file_size reports into ec; on failure it returns the all-ones uintmax_t instead of throwing.
  std::printf("wrote %s (%ju bytes) and %s (%ju bytes)\n", U8(OptionFilePath()).c_str(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(optionPath, ec)),
              U8(LayerFilePath()).c_str(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(layerPath, ec)));

  OptionSet read;
  // -1 is not a value the defaults hold, so printing a real value here shows that the read
  // overwrote the field.
  read.options.centerLine = -1;  // shows that the values come from the file
  read.layers[0].colour = -1;
  // The same short-circuit order applies: the layers are read only after the options read
  // succeeds.
  if (!ReadOptions(read.options) || !ReadLayers(read.layers)) {
    std::fprintf(stderr, "reading the settings files back failed\n");
    return 1;
  }
  std::printf("read back the options:\n");
  PrintOptions(read.options);
  std::printf("read back the layers (row 3 is never stored and keeps its default):\n");
  PrintLayers(read.layers);
  std::printf("host files: %s, %s\n", optionPath.c_str(), layerPath.c_str());
  return 0;
}
