// qwoptions MACHINE [NAME=VALUE]...
// The drawing options of the installation under a machine root
// (C:\Pardovane\2010\PDVOPTION.DAT): sets the named fields (angles in
// degrees), writes the file when anything was set, and prints them all.
// A missing or unreadable file starts from the defaults (and is set aside
// when written over). A machine root that is no folder, and a value a field
// cannot hold (a flag other than 0 or 1, an angle that does not come back
// as a finite number of degrees) are refused with status 2, nothing written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "settings/angles.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qwoptions MACHINE [NAME=VALUE]...\nnames:");
  for (const OptionField& f : kOptionFields) std::fprintf(stderr, " %s", f.name);
  std::fprintf(stderr, "\n(flags 0 or 1, angles in degrees)\n");
  return 2;
}

// A refusal: the table's message on standard error, status 2.
int Refuse(win::UserText id, std::initializer_list<std::wstring_view> args) {
  std::fprintf(stderr, "qwoptions: %s\n", win::TextUtf8(id, args).c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  struct stat st;
  if (argv[1][0] == '\0' || ::stat(argv[1], &st) != 0 || !S_ISDIR(st.st_mode))
    return Refuse(win::UserText::kMachineRootNotFolder, {win::Utf8ToWide(argv[1])});
  win::SetMachineRoot(argv[1]);
  // What the settings say on the command line (a damaged file set aside).
  win::SetCommandLineListener([](std::wstring_view text) {
    std::fprintf(stderr, "%s", win::WideToUtf8(text).c_str());
  });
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
    const OptionField* field = nullptr;
    for (const OptionField& f : kOptionFields)
      if (name == f.name) field = &f;
    if (!field) return Usage();
    // Only what the field holds and the file reads back: a flag is 0 or 1,
    // an angle one that is shown again as a finite number of degrees.
    if (field->flag ? value != 0.0 && value != 1.0 : !IsStorableDegrees(value))
      return Refuse(win::UserText::kOptionValueRefused, {win::Utf8ToWide(field->name), win::Utf8ToWide(eq + 1)});
    if (field->flag)
      options.*(field->flag) = static_cast<int>(value);
    else
      options.*(field->angle) = DegreesToRadians(value);
  }
  if (argc > 2 && !WriteOptions(options)) {
    std::fprintf(stderr, "qwoptions: %s\n",
                 win::TextUtf8(win::UserText::kFileWriteFailed, {win::Utf8ToWide(win::MapPath(OptionFilePath()))}).c_str());
    return 1;
  }
  for (const OptionField& f : kOptionFields) {
    if (f.flag)
      std::printf("%s=%d\n", f.name, options.*(f.flag));
    else
      std::printf("%s=%g\n", f.name, RadiansToDegrees(options.*(f.angle)));
  }
  return 0;
}
