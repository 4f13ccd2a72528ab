// qwoptions MACHINE [NAME=VALUE]...
// The drawing options of the installation under a machine root
// (C:\Pardovane\2010\PDVOPTION.DAT): sets the named fields (angles in
// degrees), writes the file when anything was set, and prints them all.
// A missing file starts from the defaults; a damaged one does too, is named
// on standard error and is set aside when written over. A machine root that
// is no folder, an argument without '=', a field name that is none of the
// file's (names match with case) and a value a field cannot hold (no number,
// a flag other than 0 or 1, an angle that does not come back as a finite
// number of degrees) are refused with status 2, nothing written; an
// argument's refusal lists the fields. --help (or -h) prints the usage.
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

// The names of the stored fields that are flags (angles false), blank-separated.
std::string FieldNames(bool flags) {
  std::string names;
  for (const OptionField& f : kOptionFields)
    if ((f.flag != nullptr) == flags) names += (names.empty() ? "" : " ") + std::string(f.name);
  return names;
}

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: qwoptions MACHINE [NAME=VALUE]...\n"
               "Sets the named drawing options of the installation under the machine root,\n"
               "writes the option file when anything was set, and prints every option.\n"
               "flags (0 or 1): %s\n"
               "angles (degrees): %s\n"
               "Exit status: 0 done; 1 the option file could not be written; 2 a machine\n"
               "root that is no folder or an argument that cannot be used (nothing written).\n",
               FieldNames(true).c_str(), FieldNames(false).c_str());
}

// A refusal: the table's message on standard error, status 2.
int Refuse(win::UserText id, std::initializer_list<std::wstring_view> args) {
  std::fprintf(stderr, "qwoptions: %s\n", win::TextUtf8(id, args).c_str());
  return 2;
}

// An argument that cannot be used: what is wrong with it, then the fields.
int RefuseArgument(win::UserText id, std::initializer_list<std::wstring_view> args) {
  Refuse(id, args);
  std::fprintf(stderr, "%s\n",
               win::TextUtf8(win::UserText::kOptionFieldList,
                             {win::Utf8ToWide(FieldNames(true)), win::Utf8ToWide(FieldNames(false))})
                   .c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
  }
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  struct stat st;
  if (argv[1][0] == '\0' || ::stat(argv[1], &st) != 0 || !S_ISDIR(st.st_mode))
    return Refuse(win::UserText::kMachineRootNotFolder, {win::Utf8ToWide(argv[1])});
  win::SetMachineRoot(argv[1]);
  // What the settings say on the command line (a damaged file read or set aside).
  win::SetCommandLineListener([](std::wstring_view text) {
    std::fprintf(stderr, "%s", win::WideToUtf8(text).c_str());
  });
  ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
  OptionRecord options;
  ReadOptions(options);  // a missing or damaged file leaves the defaults
  for (int i = 2; i < argc; ++i) {
    const std::wstring arg = win::Utf8ToWide(argv[i]);
    const char* eq = std::strchr(argv[i], '=');
    if (!eq) return RefuseArgument(win::UserText::kOptionArgumentNoEquals, {arg});
    const std::string name(argv[i], static_cast<std::size_t>(eq - argv[i]));
    const std::wstring typed = win::Utf8ToWide(eq + 1);
    const OptionField* field = nullptr;
    for (const OptionField& f : kOptionFields)
      if (name == f.name) field = &f;
    if (!field) return RefuseArgument(win::UserText::kOptionFieldUnknown, {win::Utf8ToWide(name)});
    char* end = nullptr;
    const double value = std::strtod(eq + 1, &end);
    if (end == eq + 1 || *end != '\0')
      return RefuseArgument(win::UserText::kOptionValueRefused, {win::Utf8ToWide(field->name), typed});
    // Only what the field holds and the file reads back: a flag is 0 or 1,
    // an angle one that is shown again as a finite number of degrees.
    if (field->flag ? value != 0.0 && value != 1.0 : !IsStorableDegrees(value))
      return RefuseArgument(win::UserText::kOptionValueRefused, {win::Utf8ToWide(field->name), typed});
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
