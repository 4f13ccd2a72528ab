#include "language.h"

#include "settings/folders.h"
#include "settings/options.h"
#include "win/usertext.h"

namespace cadhost {

void ReadSessionLanguage(const std::vector<std::wstring>& modules) {
  // The plug-ins keep their option file in their own folder; the host's copy
  // of the folders is set from each module in turn.
  for (const std::wstring& module : modules) {
    if (module.find(L'\\') == std::wstring::npos) continue;  // no folder of its own
    ResolveFoldersFrom(module.c_str());
    OptionRecord options;
    if (ReadOptions(options)) return;  // the reader set the language
  }
  win::SetUserTextEnglish(false);
}

}  // namespace cadhost
