/*
 * Keeps the setup program's message texts as a table of wide strings looked up by id and handed
 * out as code page 949, and shows them in message boxes after placeholder expansion. Each message
 * box takes the active window as owner and the program's own file name as caption. ReportDetail is
 * the non-interactive path: it fills a message-table note with up to nine widened arguments and
 * writes one UTF-8 line to standard error.
 */
#include "messages.h"

#include <cstdio>

#include "product.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/window.h"

namespace setup {
namespace {

// Where message 59 sends the user.
constexpr wchar_t kSupportAddress[] = L"support@ostrelind.example";

// One string table row; a null text means the row's text is built when it is looked up.
struct Entry {
  UINT id;
  const wchar_t* text;
};
const Entry kStrings[] = {
    {kIdsCaptionInstall, L"AutoCAD 용 %AppDisplayName% 설정"},
    {kIdsCaptionRemove, L"AutoCAD 용 %AppDisplayName% 설정해제"},
    {kIdsOkInstall, L"설  정(&I)"},
    {kIdsOkRemove, L"설정해제(&U)"},
    {kIdsDoneInstall, L"AutoCAD 용 %AppDisplayName% 설정이 완료 되었습니다."},
    {kIdsDoneRemove, L"AutoCAD 용 %AppDisplayName% 설정해제가 완료 되었습니다."},
    {kIdsNoHost,
     L"설정하기 이전에 지원되는 AutoCAD 가 먼저 설치되어 있어야 합니다. 지원되는 AutoCAD 를 먼저 설치하신 후 다시 "
     L"시도하여 주십시오."},
    {kIdsRegistryFault,
     L"AutoCAD 레지스트리를 수정할 수 없습니다. 선택된 AutoCAD 가 이 기능을 지원하지 않거나, 잘못된 값을 가지고 "
     L"있습니다. AutoCAD 를 재설치하신 후 다시 시도하여 주십시오."},
    {kIdsNoPlugin, L"정상적으로 설치 되었으나, 캐드에 자동설정이 취소되었습니다. 수동으로 설정하십시오. "},
    {kIdsUnknownFault, nullptr},
    {kIdsSkippedValues, L"다음 레지스트리 값은 읽을 수 없어서 수정하지 않았습니다:"},
    {kIdsRegistryUnreadable,
     L"레지스트리 파일을 읽을 수 없어서 %AppDisplayName% 설정을 진행할 수 없습니다. 레지스트리는 변경하지 "
     L"않았습니다."},
};

// The text of message 59, assembled at lookup with kSupportAddress placed inside it.
std::wstring UnknownFaultText() {
  return std::wstring(L"알수없는 오류로 인하여 설정을 완료할 수 없습니다.  이 오류는 대부분 설정 프로그램의 결함으로 "
                      L"인하여 발생합니다.  내용을 (주)Ostrelind  고객지원센터 (") +
         kSupportAddress + L") 로 보내주십시오.";
}

// The program's file name as SplitPath gives it from OwnProgramPath, or "Setup" when that name is
// empty.
std::string Caption() {
  std::string name = win::SplitPath(OwnProgramPath()).name;
  return name.empty() ? std::string("Setup") : name;
}

}  // namespace

std::string LoadSetupString(UINT id) {
  // The search is linear and the first row with the id wins; a null text is replaced by
  // UnknownFaultText, and every text leaves in code page 949, the same encoding as the placeholder
  // values.
  for (const Entry& e : kStrings)
    if (e.id == id) return win::WideToCp949(e.text ? std::wstring(e.text) : UnknownFaultText());
  return {};
}

std::string LoadExpandedString(UINT id) { return ExpandPlaceholders(LoadSetupString(id)); }

int ShowMessageText(std::string_view text, UINT type, UINT helpId) {
  (void)helpId;
  std::string expanded = ExpandPlaceholders(text);
  // Owned by the dialog that is active, as the framework's message boxes are.
  return MessageBoxA(GetActiveWindow(), expanded.c_str(), Caption().c_str(), type);
}

int ShowMessage(UINT id, UINT type, UINT helpId) { return ShowMessageText(LoadSetupString(id), type, helpId); }

int ShowRegistryUnreadable(std::string_view utf8Fault) {
  // The fixed message is expanded in code page 949 and then widened, while the fault account is
  // widened from UTF-8 without expansion, so a '%' in it is shown as it stands; MessageBoxW is
  // used because the combined text is wide.
  std::wstring text = win::Cp949ToWide(LoadExpandedString(kIdsRegistryUnreadable)) + L"\n\n" + win::Utf8ToWide(utf8Fault);
  return MessageBoxW(GetActiveWindow(), text.c_str(), win::Cp949ToWide(Caption()).c_str(), MB_OK | MB_ICONERROR);
}

void ReportDetail(win::UserText id, std::initializer_list<std::string_view> cp949Args) {
  // Nine slots because win::Text is always given nine arguments; arguments past the ninth are
  // dropped and unused slots stay empty strings.
  std::wstring wide[9];
  std::size_t n = 0;
  for (std::string_view a : cp949Args)
    if (n < 9) wide[n++] = win::Cp949ToWide(a);
  const std::wstring line =
      win::Text(id, {wide[0], wide[1], wide[2], wide[3], wide[4], wide[5], wide[6], wide[7], wide[8]});
  // The caption goes from code page 949 to wide to UTF-8, so the whole line on standard error is
  // UTF-8.
  std::fprintf(stderr, "%s: %s\n", win::WideToUtf8(win::Cp949ToWide(Caption())).c_str(), win::WideToUtf8(line).c_str());
  std::fflush(stderr);
}

}  // namespace setup
