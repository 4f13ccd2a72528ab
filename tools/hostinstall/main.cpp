// hostinstall: gives a machine root a host installation as the host's own
// installer leaves it (see hostinstall.h).
#include <cstring>
#include <iostream>
#include <string>

#include "hostinstall.h"
#include "win/codepage.h"
#include "win/path.h"

namespace {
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
    "current one (CurVer). The first profile is the current profile.\n";
}  // namespace

int main(int argc, char** argv) {
  hostinstall::Installation inst;
  std::string machine;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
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
    } else if (a == "--current") {
      inst.current = true;
    } else {
      std::cerr << "hostinstall: wrong argument " << a << "\n\n" << kUsage;
      return 2;
    }
  }
  if (machine.empty() || inst.product.empty() || inst.location.empty()) {
    std::cerr << "hostinstall: --machine, --product and --location are needed\n\n" << kUsage;
    return 2;
  }
  for (auto& p : inst.profiles)
    if (p.general && p.supportPath.empty()) p.supportPath = hostinstall::DefaultSupportPath(inst.location);
  win::SetMachineRoot(machine);
  std::string error;
  if (!hostinstall::WriteHostInstallation(inst, &error)) {
    std::cerr << "hostinstall: " << error << "\n";
    return 1;
  }
  return 0;
}
