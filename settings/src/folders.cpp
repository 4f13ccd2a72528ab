#include "settings/folders.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/module.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/usertext.h"

wchar_t InstallFolder[MAX_PATH];
wchar_t DataFolder[MAX_PATH];
wchar_t SlideFolder[MAX_PATH];
wchar_t SpecFolder[MAX_PATH];
char InstallFolderA[MAX_PATH];
char DataFolderA[MAX_PATH];
char SlideFolderA[MAX_PATH];
char SpecFolderA[MAX_PATH];

namespace {

const wchar_t* gFixedInstallFolder = kCommandWindowFixedInstallFolder;
// The folders' names cannot be written in code page 949 (their copies are
// empty), and whether that has been said.
bool gNarrowMissing = false;
bool gNarrowSaid = false;

// Larger than any setting file of the product by far; a file beyond it is
// not one of ours.
constexpr std::size_t kReadAllLimit = std::size_t{64} << 20;

struct FolderSet {
  std::wstring wide[4];
  std::string narrow[4];
};

// Both forms of all four folders, or false when a wide folder does not fit
// its buffer. When a code page 949 form cannot be made or does not fit, all
// four copies stay empty and `narrowMissing` is set.
bool MakeFolderSet(const std::wstring& install, const std::wstring& data,
                   const std::wstring& slide, const std::wstring& spec, FolderSet& out,
                   bool& narrowMissing) {
  const std::wstring* in[4] = {&install, &data, &slide, &spec};
  narrowMissing = false;
  for (int i = 0; i < 4; ++i) {
    if (in[i]->size() + 1 > MAX_PATH) return false;
    bool ok = false;
    out.wide[i] = *in[i];
    out.narrow[i] = win::WideToCp949(*in[i], &ok);
    if (!ok || out.narrow[i].size() + 1 > MAX_PATH) narrowMissing = true;
  }
  if (narrowMissing)
    for (std::string& n : out.narrow) n.clear();
  return true;
}

void Store(const FolderSet& set) {
  wchar_t* wide[4] = {InstallFolder, DataFolder, SlideFolder, SpecFolder};
  char* narrow[4] = {InstallFolderA, DataFolderA, SlideFolderA, SpecFolderA};
  for (int i = 0; i < 4; ++i) {
    std::wmemset(wide[i], L'\0', MAX_PATH);
    std::wmemcpy(wide[i], set.wide[i].data(), set.wide[i].size());
    std::memset(narrow[i], 0, MAX_PATH);
    std::memcpy(narrow[i], set.narrow[i].data(), set.narrow[i].size());
  }
}

}  // namespace

namespace {

// Walks a relative name part by part from the folder it is written behind:
// true when it never climbs more than `maxUp` folders above it and ends
// below that folder (a file in it or deeper).
bool NameStaysWithin(std::wstring_view name, int maxUp) {
  if (name.empty() || name[0] == L'\\' || name[0] == L'/' || name.find(L':') != std::wstring_view::npos) return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t stop = name.find_first_of(L"\\/", start);
    if (stop == std::wstring_view::npos) stop = name.size();
    const std::wstring_view part = name.substr(start, stop - start);
    if (part == L"..") {
      if (--depth < -maxUp) return false;
    } else if (!part.empty() && part != L".") {
      ++depth;
    }
    start = stop + 1;
  }
  return depth > 0;
}

}  // namespace

bool IsNameInsideFolder(std::wstring_view name) { return NameStaysWithin(name, 0); }

bool IsNameInProductFolders(std::wstring_view name) { return NameStaysWithin(name, 1); }

void SetFixedInstallFolder(const wchar_t* folder) {
  gFixedInstallFolder = folder ? folder : kCommandWindowFixedInstallFolder;
}

void ResolveFoldersFrom(const wchar_t* moduleFileName) {
  std::wstring name = moduleFileName ? moduleFileName : L"";
  size_t slash = name.rfind(L'\\');
  FolderSet set;
  gNarrowSaid = false;
  // The plug-in's own folder whenever its wide form fits, also when its
  // name cannot be written in code page 949: the fixed folders could be
  // another installation's.
  if (slash != std::wstring::npos && slash > 0) {
    std::wstring install = name.substr(0, slash + 1);
    if (MakeFolderSet(install, install + L"..\\DATA\\", install + L"..\\SLD\\",
                      install + L"..\\SPEC\\", set, gNarrowMissing)) {
      Store(set);
      return;
    }
  }
  if (!MakeFolderSet(gFixedInstallFolder, L"C:\\Pardovane\\DATA\\", L"C:\\Pardovane\\SLD\\",
                     L"C:\\Pardovane\\SPEC\\", set, gNarrowMissing)) {
    MakeFolderSet(kCommandWindowFixedInstallFolder, L"C:\\Pardovane\\DATA\\",
                  L"C:\\Pardovane\\SLD\\", L"C:\\Pardovane\\SPEC\\", set, gNarrowMissing);
  }
  Store(set);
}

bool NarrowFoldersReady() {
  if (!gNarrowMissing) return true;
  if (!gNarrowSaid) {
    gNarrowSaid = true;
    win::CommandLineWrite(L"\n" + win::Text(win::UserText::kFolderNotCodePage949, {InstallFolder}) + L"\n");
  }
  return false;
}

namespace {

// True when a named file is one of the product's; said when it is not. A
// name that was no code page 949 text (`converted` false) names none.
bool CheckProductFileName(std::wstring_view name, bool converted) {
  if (converted && name.find(L'\0') == std::wstring_view::npos && IsNameInProductFolders(name)) return true;
  win::CommandLineWrite(L"\n" + win::Text(win::UserText::kOutsideProductFolders, {name}) + L"\n");
  return false;
}

}  // namespace

std::string ProductFilePathA(std::string_view name) {
  // An empty name leaves the folder itself, which no reader opens as a file.
  if (!name.empty()) {
    bool ok = false;
    const std::wstring wide = win::Cp949ToWide(name, &ok);
    if (!CheckProductFileName(wide, ok)) return {};
  }
  if (!NarrowFoldersReady()) return {};
  return std::string(InstallFolderA) + std::string(name);
}

std::wstring ProductFilePath(std::wstring_view name) {
  if (!name.empty() && !CheckProductFileName(name, true)) return {};
  return std::wstring(InstallFolder) + std::wstring(name);
}

void ResolveFolders() {
  // This code is linked into each plug-in, so an address inside it names the
  // plug-in's own module, not the host program.
  HMODULE self = win::ModuleFromAddress(reinterpret_cast<const void*>(&ResolveFolders));
  // A buffer larger than the folders so that a long name is seen whole and
  // refused, not cut into a wrong folder.
  std::vector<wchar_t> name(4096, L'\0');
  DWORD n = self ? GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size())) : 0;
  ResolveFoldersFrom(n > 0 ? name.data() : L"");
}

void AnsiToWide(const char* src, wchar_t* dst) {
  if (src == nullptr || dst == nullptr) return;
  bool ok = false;
  std::wstring text = win::Cp949ToWide(src, &ok);
  if (ok) std::wmemcpy(dst, text.data(), text.size());
}

void AnsiToWideTerminated(const char* src, wchar_t* dst) {
  if (src == nullptr || dst == nullptr) return;
  bool ok = false;
  std::wstring text = win::Cp949ToWide(src, &ok);
  if (ok) std::wmemcpy(dst, text.c_str(), text.size() + 1);
}

bool AnsiToWide(const char* src, wchar_t* dst, std::size_t dstCount) {
  return src != nullptr && win::Cp949ToWide(src, dst, dstCount);
}

void WideToCp949(const wchar_t* src, char* dst) {
  if (src == nullptr || dst == nullptr) return;
  bool ok = false;
  std::string bytes = win::WideToCp949(src, &ok);
  if (ok) std::memcpy(dst, bytes.data(), bytes.size());
}

void WideToCp949Terminated(const wchar_t* src, char* dst) {
  if (src == nullptr || dst == nullptr) return;
  bool ok = false;
  std::string bytes = win::WideToCp949(src, &ok);
  if (ok) std::memcpy(dst, bytes.c_str(), bytes.size() + 1);
}

bool WideToCp949(const wchar_t* src, char* dst, std::size_t dstCount) {
  return src != nullptr && win::WideToCp949(src, dst, dstCount);
}

std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  if (!win::ReadFileBytes(path, bytes, kReadAllLimit)) return {};
  size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}
