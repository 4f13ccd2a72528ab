// hostinstall: gives a machine root a host installation as the host's own
// installer leaves it (see hostinstall.h).
#include <cstring>
#include <iostream>
#include <string>

#include "hostinstall.h"
#include "startup.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/textcase.h"
#include "win/usertext.h"

namespace {
// Its exit statuses match the code below: 0 done, 1 a write failed or the module is not
// registered, 2 a bad command line, 3 no host installation.
const char kUsage[] =
    "usage: hostinstall --machine DIR --product KEY --location PATH [--release R18.0]\n"
    "                   [--profile NAME[=SUPPORTPATH]]... [--no-general NAME]... [--current]\n"
    "\n"
    "Writes a host installation into the registry of the machine root DIR: the\n"
    "release and installation keys with AcadLocation (HKEY_LOCAL_MACHINE) and the\n"
    "user profiles with their support path \"ACAD\" (HKEY_CURRENT_USER; stored as\n"
    "REG_EXPAND_SZ when it holds %references%). A profile without =SUPPORTPATH\n"
    "gets the default support path of the installation; --no-general NAME makes\n"
    "a profile without a General key. --current makes the installation the\n"
    "current one (CurVer). The first profile is the current profile.\n"
    "\n"
    "hostinstall --machine DIR --startup MODULE asks instead whether the host\n"
    "program would load MODULE (a file name) at start-up: exit status 0 when it\n"
    "would, 1 when the host installation does not register it, 3 when the\n"
    "machine root has no host installation (each said on standard error).\n";

// Whether the host program, started on the machine root, loads a plug-in of
// the file name `module` at start-up.
int CheckStartup(const std::string& machine, const std::string& module) {
  // The root is set before InstalledProduct and StartupModules are asked.
  win::SetMachineRoot(machine);
  const std::wstring root = win::Utf8ToWide(machine), name = win::Utf8ToWide(module);
  // An empty product name counts as no host installation on this root.
  if (cadhost::InstalledProduct().empty()) {
    std::cerr << "hostinstall: " << win::TextUtf8(win::UserText::kHostNoInstallation, {root}) << "\n";
    return 3;
  }
  for (const std::wstring& loader : cadhost::StartupModules(nullptr)) {
    // When there is no separator, npos + 1 wraps to 0 and the whole string is kept. For
    // "C:\X\hosttools.arx" this gives "hosttools.arx".
    const std::wstring file = loader.substr(loader.find_last_of(L"\\/") + 1);
    // The file names are compared without case, so "HostTools.ARX" matches "hosttools.arx".
    if (win::EqualNoCase(file, name)) return 0;
  }
  std::cerr << "hostinstall: " << win::TextUtf8(win::UserText::kHostStartupNotRegistered, {root, name}) << "\n";
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  hostinstall::Installation inst;
  std::string machine, startup;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it. When none is left it returns false, so an
    // option given without a value falls through to the wrong-argument branch.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    // --help wins wherever it appears before an error and prints the usage with status 0.
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--machine" && value(&machine)) {
    } else if (a == "--product" && value(&v)) {
      inst.product = win::Utf8ToWide(v);
    } else if (a == "--location" && value(&v)) {
      inst.location = win::Utf8ToWide(v);
    } else if (a == "--release" && value(&v)) {
      inst.release = win::Utf8ToWide(v);
    } else if (a == "--profile" && value(&v)) {
      // With no '=', substr(0, npos) keeps the whole text as the name and the support path stays
      // empty, to be filled in after parsing.
      size_t eq = v.find('=');
      hostinstall::Profile p;
      p.name = win::Utf8ToWide(v.substr(0, eq));
      if (eq != std::string::npos) p.supportPath = win::Utf8ToWide(v.substr(eq + 1));
      inst.profiles.push_back(p);
    } else if (a == "--no-general" && value(&v)) {
      hostinstall::Profile p;
      p.name = win::Utf8ToWide(v);
      p.general = false;
      inst.profiles.push_back(p);
    } else if (a == "--startup" && value(&startup)) {
    } else if (a == "--current") {
      inst.current = true;
    } else {
      std::cerr << "hostinstall: wrong argument " << a << "\n\n" << kUsage;
      return 2;
    }
  }
  // With both --startup and --machine, only the check runs and the other options are ignored.
  // --startup without --machine falls through to the required-option check.
  if (!startup.empty() && !machine.empty()) return CheckStartup(machine, startup);
  if (machine.empty() || inst.product.empty() || inst.location.empty()) {
    std::cerr << "hostinstall: --machine, --product and --location are needed\n\n" << kUsage;
    return 2;
  }
  // The default is filled in only after parsing, because --location may come after --profile.
  // Profiles without a General key are left without a path.
  for (auto& p : inst.profiles)
    if (p.general && p.supportPath.empty()) p.supportPath = hostinstall::DefaultSupportPath(inst.location);
  // The root is set only after every argument has been checked, so a refused command line sets
  // nothing.
  win::SetMachineRoot(machine);
  std::string error;
  if (!hostinstall::WriteHostInstallation(inst, &error)) {
    std::cerr << "hostinstall: " << error << "\n";
    return 1;
  }
  return 0;
}
