/*
 * Fills a multi-select list box with one entry per installation sub-key of an open release key,
 * and maps each entry's code page 949 text to the installation's key path. Later it turns the
 * selected entries back into key paths through that map. The list box holds wide text while the
 * map is keyed by code page 949, so each entry is widened when added and converted back when read.
 * An entry whose text fails either conversion is skipped. Failures are reported through
 * ReportDetail and the operation goes on with the next entry.
 */
#include "installations.h"

#include "messages.h"
#include "regkey.h"
#include "win/codepage.h"
#include "win/controls.h"

namespace setup {
namespace {

// Reads one entry back as code page 949 so that it can be looked up in the map; an empty string
// stands for any failure, including text that cannot be converted.
std::string ListText(HWND list, int index) {
  LRESULT len = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len == LB_ERR || len < 0) return {};
  // LB_GETTEXTLEN counts characters without the terminating null, so one more is allocated for
  // LB_GETTEXT to write it; the string is then cut to the count LB_GETTEXT returns.
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  if (got == LB_ERR || got < 0) return {};
  text.resize(static_cast<size_t>(got));
  bool ok = false;
  std::string out = win::WideToCp949(text, &ok);
  return ok ? out : std::string();
}

}  // namespace

BOOL FillFromRegistry(HWND list, HKEY releaseKey, const std::string& keyPathPrefix, const char* preselectName,
                      InstallationMap* map) {
  if (!releaseKey) return FALSE;
  bool preselected = false;
  // Sub-keys are enumerated by index until RegEnumKeyExA returns anything other than success or a
  // too-long name.
  for (DWORD i = 0;; ++i) {
    char name[261];
    // The size is reset before every call because RegEnumKeyExA overwrites it with the length of
    // the name it returned.
    DWORD len = sizeof name;
    LONG rc = RegEnumKeyExA(releaseKey, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    // A name that does not fit the buffer is reported and skipped, and the loop moves on to the
    // next index instead of stopping.
    if (rc == ERROR_MORE_DATA) {
      ReportDetail(win::UserText::kSetupInstallationNameTooLong, {keyPathPrefix});
      continue;
    }
    if (rc != ERROR_SUCCESS) break;
    RegKey product(name, releaseKey, 1);
    std::string location = product.QueryString("AcadLocation");
    // A sub-key without a non-empty AcadLocation string gets no entry.
    if (location.empty()) continue;
    // For example, location C:\Host and key name P give "C:\Host {P}", which is both the list text
    // and the map key.
    std::string text = location + " {" + name + "}";
    bool ok = false;
    std::wstring wide = win::Cp949ToWide(text, &ok);
    if (!ok) continue;
    LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    if (at == LB_ERR || at < 0) continue;
    (*map)[text] = keyPathPrefix + name;
    // preselected stops the search after the first entry that is selected this way; the name must
    // match exactly, case included.
    if (preselectName && !preselected && std::string(name) == preselectName) {
      // The entry is found again by its exact text, searching from the start of the list.
      // LB_SETSEL with TRUE adds it to the selection, and LB_SETCARETINDEX makes it the caret
      // entry.
      LRESULT found = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(wide.c_str()));
      if (found != LB_ERR && found >= 0) {
        SendMessageW(list, LB_SETSEL, TRUE, found);
        SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(found), FALSE);
        preselected = true;
      }
    }
  }
  // TRUE even when no sub-key yielded an entry.
  return TRUE;
}

int SelectedCount(HWND list) {
  LRESULT n = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  // LB_ERR, which a single-selection list box also returns, counts as no selection.
  return n == LB_ERR || n < 0 ? 0 : static_cast<int>(n);
}

std::vector<std::string> GetSelectedKeys(HWND list, const InstallationMap& map) {
  std::vector<std::string> out;
  int count = SelectedCount(list);
  if (count == 0) return out;
  std::vector<int> indices(static_cast<size_t>(count));
  // LB_GETSELITEMS writes at most count indices in ascending order and returns how many it wrote;
  // the vector is cut to that number.
  LRESULT got = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(indices.data()));
  if (got == LB_ERR || got < 0) return out;
  indices.resize(std::min(indices.size(), static_cast<size_t>(got)));
  for (int index : indices) {
    std::string text = ListText(list, index);
    auto it = map.find(text);
    // An entry that cannot be read, is not in the map, or maps to an empty path is reported with
    // its index and text and skipped, so the result can be shorter than SelectedCount.
    if (text.empty() || it == map.end() || it->second.empty()) {
      ReportDetail(win::UserText::kSetupListEntryNoInstallation, {std::to_string(index), text});
      continue;
    }
    out.push_back(it->second);
  }
  return out;
}

}  // namespace setup
