// qwoptions MACHINE [NAME=VALUE]...
// The drawing options of the installation under a machine root
// (C:\Pardovane\2010\PDVOPTION.DAT): sets the named fields (angles in
// degrees), writes the file when anything was set, and prints them all.
// A missing or unreadable file starts from the defaults.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/angles.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "win/path.h"

namespace {

struct Field {
  const char* name;
  int OptionRecord::*flag;
  double OptionRecord::*angle;
};

const Field kFields[] = {
    {"centerLine", &OptionRecord::centerLine, nullptr},
    {"multDraw", &OptionRecord::multDraw, nullptr},
    {"nextState", &OptionRecord::nextState, nullptr},
    {"modelDisp", &OptionRecord::modelDisp, nullptr},
    {"polylineDraw", &OptionRecord::polylineDraw, nullptr},
    {"drawAngleOn", &OptionRecord::drawAngleOn, nullptr},
    {"drawAngle", nullptr, &OptionRecord::drawAngle},
    {"group", &OptionRecord::group, nullptr},
    {"english", &OptionRecord::english, nullptr},
    {"coordinates", &OptionRecord::coordinates, nullptr},
    {"specification", &OptionRecord::specification, nullptr},
    {"incrementOn", &OptionRecord::incrementOn, nullptr},
    {"increment", nullptr, &OptionRecord::increment},
};

int Usage() {
  std::fprintf(stderr,
               "usage: qwoptions MACHINE [NAME=VALUE]...\n"
               "names: centerLine multDraw nextState modelDisp polylineDraw drawAngleOn\n"
               "       drawAngle group english coordinates specification incrementOn\n"
               "       increment (flags 0 or 1, drawAngle and increment in degrees)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  win::SetMachineRoot(argv[1]);
  ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
  OptionRecord options;
  ReadOptions(options);  // a missing or damaged file leaves the defaults
  for (int i = 2; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (!eq) return Usage();
    const std::string name(argv[i], static_cast<std::size_t>(eq - argv[i]));
    char* end = nullptr;
    const double value = std::strtod(eq + 1, &end);
    if (end == eq + 1 || *end != '\0') return Usage();
    const Field* field = nullptr;
    for (const Field& f : kFields)
      if (name == f.name) field = &f;
    if (!field) return Usage();
    if (field->flag)
      options.*(field->flag) = value != 0.0 ? 1 : 0;
    else
      options.*(field->angle) = DegreesToRadians(value);
  }
  if (argc > 2 && !WriteOptions(options)) {
    std::fprintf(stderr, "qwoptions: cannot write %s\n", win::MapPath(OptionFilePath()).c_str());
    return 1;
  }
  for (const Field& f : kFields) {
    if (f.flag)
      std::printf("%s=%d\n", f.name, options.*(f.flag));
    else
      std::printf("%s=%g\n", f.name, RadiansToDegrees(options.*(f.angle)));
  }
  return 0;
}
