// The table of the system's own messages and their placeholder filling.
#include "win/usertext.h"

#include <atomic>

#include "win/codepage.h"

namespace win {
namespace {

// Selects the English column when true and the Korean column otherwise. Only the flag itself is
// shared, so relaxed ordering is enough.
std::atomic<bool> g_english{false};

// Kept in the order of the enum; a test checks that every id has its row and
// that both languages use the same placeholders.
const UserTextEntry kTable[] = {
    {UserText::kNone, L"", L""},
    // Option and layer files
    {UserText::kFileWriteFailed, L"{1} 파일을 저장하지 못했습니다.", L"The file {1} could not be written."},
    {UserText::kFileSetAside, L"{1} 파일을 읽을 수 없어 {2}(으)로 보관했습니다.",
     L"The file {1} could not be read and is kept as {2}."},
    {UserText::kFileNotSetAside, L"{1} 파일을 읽을 수 없으며 따로 보관할 수도 없어 덮어쓰지 않습니다.",
     L"The file {1} could not be read and cannot be kept aside; it is not written over."},
    {UserText::kSettingsFileUnreadable,
     L"{1} 파일을 읽을 수 없어 기본값을 씁니다. 설정을 다음에 저장할 때 이 파일은 따로 보관됩니다.",
     L"The file {1} cannot be read, so the defaults are used; it is kept aside when the settings are next written."},
    {UserText::kOptionAngleDefaulted, L"{1} 파일의 {2} 값은 도 단위로 나타낼 수 있는 각도가 아니어서 기본값을 씁니다.",
     L"The angle {2} in {1} is no finite number of degrees, so its default is used."},
    {UserText::kLayerNameTooLong, L"도면층이름이 너무 깁니다. 도면층 파일에는 255바이트까지 들어갑니다.",
     L"The layer name is too long: the layer file holds at most 255 bytes."},
    // The registry file
    {UserText::kRegistryNotRegistryFile,
     L"{1} 파일은 레지스트리 파일이 아닙니다(첫 줄이 \"REGISTRY 1\"이 아님). 레지스트리는 빈 상태로 시작하며, "
     L"처음 변경할 때 이 파일을 따로 보관합니다.",
     L"The file {1} is not a registry file (its first line is not \"REGISTRY 1\"); the registry starts empty, "
     L"and the file will be kept aside at the first change."},
    {UserText::kRegistryFileIsFolder,
     L"레지스트리 파일 {1}이(가) 폴더입니다. 레지스트리는 빈 상태로 시작하며, 처음 변경할 때 이 폴더를 따로 "
     L"보관합니다.",
     L"The registry file {1} is a folder; the registry starts empty, and the folder will be kept aside at the "
     L"first change."},
    {UserText::kRegistryFileNotRegular,
     L"레지스트리 파일 {1}이(가) 일반 파일이 아닙니다. 레지스트리는 빈 상태로 시작하며, 처음 변경할 때 이것을 "
     L"따로 보관합니다.",
     L"The registry file {1} is not a regular file; the registry starts empty, and it will be kept aside at the "
     L"first change."},
    {UserText::kRegistryFileUnreadable,
     L"레지스트리 파일 {1}을(를) 읽을 수 없습니다({2}). 레지스트리는 빈 상태로 시작하며, 처음 변경할 때 이 "
     L"파일을 따로 보관합니다.",
     L"The registry file {1} cannot be read ({2}); the registry starts empty, and the file will be kept aside at "
     L"the first change."},
    {UserText::kRegistryLinesPassedOver,
     L"레지스트리 파일 {1}에서 손상된 줄 {2}개(줄 {3})를 건너뛰고 나머지를 읽었습니다. 처음 변경할 때 원래 "
     L"파일을 따로 보관합니다.",
     L"The registry file {1} has {2} damaged line(s) (line {3}), which were passed over; the rest was read, and "
     L"the file as it is will be kept aside at the first change."},
    {UserText::kRegistryFileKeptAside, L"손상된 레지스트리 파일 {1}을(를) {2}(으)로 보관했습니다.",
     L"The damaged registry file {1} is kept as {2}."},
    // JSON files
    {UserText::kJsonPlace, L"{1}행 {2}열", L"line {1}, column {2}"},
    {UserText::kJsonNotValid, L"{1} 파일이 올바른 JSON이 아닙니다({2})", L"{1} is not valid JSON ({2})"},
    {UserText::kJsonValueUnreadable, L"{1}: {2}({3})의 값을 읽을 수 없어 쓰지 않습니다.",
     L"{1}: the value of {2} ({3}) cannot be read and is not used."},
    {UserText::kSpecUnreadable, L"사양 파일을 읽을 수 없습니다: {1}", L"The specification file cannot be read: {1}"},
    {UserText::kSpecNotJson, L"사양 파일이 올바른 JSON이 아닙니다: {1} ({2})",
     L"The specification file is not valid JSON: {1} ({2})"},
    // Command list files
    {UserText::kCommandItemPassedOver, L"{1}: {2}번째 항목 \"{3}\"을(를) 건너뜁니다. {4}",
     L"{1}: item {2} \"{3}\" is passed over: {4}"},
    {UserText::kCommandValueNotUsed, L"{1}: {2} 값을 쓰지 않습니다. {3}", L"{1}: {2} is not used: {3}"},
    {UserText::kReasonNoCommand, L"\"cmd\"가 없습니다.", L"it has no \"cmd\"."},
    {UserText::kReasonNotCommandName, L"\"{1}\"은(는) 명령 이름이 될 수 없습니다.",
     L"\"{1}\" cannot be a command name."},
    // The product's folders
    {UserText::kFolderNotCodePage949,
     L"{1} 폴더의 이름을 코드 페이지 949로 쓸 수 없어 사양, 표, 스크립트와 화면 파일을 읽지 않습니다.",
     L"The name of the folder {1} cannot be written in code page 949; no specification, table, script or "
     L"dialog file is read from it."},
    {UserText::kOutsideProductFolders,
     L"\"{1}\"은(는) 제품 폴더 밖의 파일을 가리키므로 읽지 않습니다.",
     L"\"{1}\" names a file outside the product's folders; it is not read."},
    // Part scripts
    {UserText::kScriptTimeBudget, L"스크립트 중지: {1}초 넘게 실행되었습니다",
     L"script stopped: it ran longer than {1} seconds"},
    {UserText::kScriptEntityBudget, L"스크립트 중지: 한 번의 작도에서 객체를 {1}개 넘게 만들었습니다",
     L"script stopped: it made more than {1} entities in one draw"},
    {UserText::kScriptRefused, L"{1} 함수는 이 프로그램 안에서 쓸 수 없습니다", L"{1} is not available inside the host"},
    {UserText::kScriptNoState, L"스크립트 실행 환경을 만들 메모리가 없습니다.", L"Script host: no memory for a script state"},
    {UserText::kScriptPathTooLong, L"부품 스크립트 경로가 너무 깁니다: {1}", L"The part script path is too long: {1}"},
    {UserText::kScriptUnreadable, L"{1} 파일을 읽을 수 없습니다", L"cannot read {1}"},
    {UserText::kScriptFailed, L"부품 스크립트가 실패했습니다", L"the part script failed"},
    {UserText::kScriptLibrariesFailed, L"스크립트 라이브러리를 준비하지 못해 스크립트를 실행하지 않습니다: {1}",
     L"Script host: the script libraries could not be set up, so no script runs: {1}"},
    {UserText::kScriptApiFailed, L"스크립트 API를 등록하지 못해 스크립트를 실행하지 않습니다: {1}",
     L"Script host: the script API could not be registered, so no script runs: {1}"},
    // Part commands and the specification dialog
    {UserText::kPartNotDrawn, L"작도 중 오류가 발생했습니다: {1}", L"The part could not be drawn: {1}"},
    {UserText::kPartCommandFailed, L"부품 명령을 마치지 못했습니다: {1}", L"The part command failed: {1}"},
    {UserText::kSpecDialogMissing, L"사양설정 대화상자를 열 수 없습니다.", L"The specification dialog is not available."},
    {UserText::kChooseSize, L"호칭번호를 선택하십시오.", L"Choose a size from the list."},
    {UserText::kLinkNotOpened, L"링크를 열지 않습니다 (http, https 주소만 엽니다): {1}",
     L"The link is not opened (only http and https addresses are): {1}"},
    {UserText::kLayoutLineTooLong, L"{1}: {2}번째 줄이 {3}바이트보다 길어 나머지를 무시합니다.",
     L"{1}: line {2} is longer than {3} bytes; the rest of it is ignored."},
    // Size tables
    {UserText::kDaxDamaged, L"규격 테이블 {1} 파일이 손상되었습니다: 길이가 {2}바이트이지만 적힌 개수대로라면 {3}바이트 이상이어야 합니다.",
     L"The size table {1} is damaged: it is {2} bytes long, but its counts need at least {3}."},
    // Layers and entities of a draw
    {UserText::kLayerNamesReplaced, L"레이어 파일의 레이어 이름을 도면에 쓸 수 없어 다른 레이어에 그립니다: {1}",
     L"The layer file names layers a drawing cannot hold; the part is drawn on other layers: {1}"},
    {UserText::kLinetypeNotUsed, L"{1} 선종류를 도면에 불러올 수 없어 {2} 레이어를 선종류 없이 만듭니다.",
     L"The linetype {1} cannot be loaded into the drawing; layer {2} is made without it."},
    {UserText::kLayerNameEmpty, L"도면층 이름이 비어 있습니다", L"empty layer name"},
    {UserText::kLayerNameRefused, L"쓸 수 없는 도면층 이름입니다 [{1}]", L"layer name refused [{1}]"},
    {UserText::kLayerColourNotUsed, L"색 {1}은(는) 쓰지 않습니다", L"colour {1} not used"},
    {UserText::kLayerNotMade, L"도면층을 만들지 못했습니다 [{1}]", L"layer not made [{1}]"},
    {UserText::kEntityRefused, L"도면이 {1} 객체를 받지 않았습니다 [{2}]", L"the drawing refused a {1} entity [{2}]"},
    {UserText::kSplineDegreeRefused, L"차수 {1}이(가) 1에서 11 사이가 아니어서 스플라인을 만들지 않았습니다",
     L"degree {1} is not from 1 to 11; no spline made"},
    // Draw-data files and figures
    {UserText::kDrawDataRootNotObject, L"\"{1}\"의 최상위 값이 객체가 아닙니다", L"the root of \"{1}\" is not an object"},
    {UserText::kDrawDataNotObject, L"{1}이(가) 객체가 아닙니다", L"{1} is not an object"},
    {UserText::kDrawDataValueNotNumber, L"{1}: \"{2}\" 값이 숫자가 아닙니다", L"{1}: \"{2}\" is not a number"},
    {UserText::kDrawDataValueNotInteger, L"{1}: \"{2}\" 값이 정수가 아닙니다", L"{1}: \"{2}\" is not an integer"},
    {UserText::kDrawDataValueNotText, L"{1}: \"{2}\" 값이 문자열이 아닙니다", L"{1}: \"{2}\" is not a text"},
    {UserText::kDrawDataValueNotObject, L"{1}: \"{2}\" 값이 객체가 아닙니다", L"{1}: \"{2}\" is not an object"},
    {UserText::kDrawDataValueNotList, L"{1}: \"{2}\" 값이 목록이 아닙니다", L"{1}: \"{2}\" is not a list"},
    {UserText::kDrawDataShape, L"{1}번째 도형", L"shape {1}"},
    {UserText::kDrawDataEntry, L"{1}의 {2}번째 항목", L"{1} entry {2}"},
    {UserText::kDrawDataFigureNotList, L"그림 값이 도형 목록이 아닙니다", L"the figure is not a list"},
    {UserText::kDrawDataRatioOnFirstPoint, L"{1}의 첫 점에 있는 \"ratio\"는 이어지는 선분이 없어 무시합니다",
     L"a \"ratio\" on the first point of a {1} has no segment; ignored"},
    {UserText::kDrawDataPolylineArc, L"폴리선 호: {1}", L"polyline arc: {1}"},
    {UserText::kDrawDataShapeFailed, L"{1} 도형: {2}", L"{1} shape: {2}"},
    // Errors inside a draw
    {UserText::kIndexOutsideArray, L"색인 {1}이(가) 원소 {2}개인 배열 밖에 있습니다",
     L"index {1} is outside the array of {2} elements"},
    {UserText::kPointsOutsideList, L"{1}: 점 {2}부터 {3}까지가 점 {4}개인 목록 밖에 있습니다",
     L"{1}: points {2} to {3} outside a list of {4}"},
    {UserText::kPolylineTwoRunsNeedReturn, L"{1}: 플래그 16은 플래그 8과 함께만 쓸 수 있습니다",
     L"{1}: flag 16 needs flag 8"},
    {UserText::kNoArcOfBulge, L"{1}: 길이 {3}인 현에는 볼록 값 {2}의 호가 없습니다",
     L"{1}: no arc of bulge {2} on a chord of length {3}"},
    {UserText::kNoArcOfRadius, L"{1}: 길이 {3}인 현에는 반지름 {2}의 호가 없습니다",
     L"{1}: no arc of radius {2} on a chord of length {3}"},
    // The command window
    {UserText::kModuleNameTooLong, L"모듈 이름 {1}이(가) {2}자보다 길어 항목을 실행하지 않습니다.",
     L"The module name {1} is longer than {2} characters; the item is not run."},
    {UserText::kModulePathTooLong, L"모듈 경로 {1}이(가) {2}자보다 길어 항목을 실행하지 않습니다.",
     L"The module path {1} is longer than {2} characters; the item is not run."},
    {UserText::kFunctionNameTooLong, L"함수 이름 {1}이(가) {2}자보다 길어 항목을 실행하지 않습니다.",
     L"The function name {1} is longer than {2} characters; the item is not run."},
    {UserText::kWebAddressRefused, L"웹 주소 {1}은(는) http나 https 주소가 아니어서 열지 않습니다.",
     L"The web address {1} is no http or https address; it is not opened."},
    {UserText::kIconStripPathTooLong, L"아이콘 파일 경로 {1}이(가) {2}자보다 길어 목록에 아이콘이 없습니다.",
     L"The icon strip path {1} is longer than {2} characters; the list has no icons."},
    {UserText::kItemTitleTooLong, L"{1} 항목의 제목이 {2}자보다 길어 표시하지 않습니다.",
     L"The title of item {1} is longer than {2} characters; it is not shown."},
    {UserText::kMenuGroupNotLoaded, L"메뉴 그룹 {1}을(를) {2}에서 불러오지 못했습니다(오류 0x{3}).",
     L"The menu group {1} could not be loaded from {2} (error 0x{3})."},
    {UserText::kCommandWindowNotMade, L"명령 창을 만들지 못했습니다.", L"The command window could not be created."},
    {UserText::kWindowLayoutNotStored, L"명령 창의 배치를 레지스트리(HKEY_CURRENT_USER\\{1})에 저장하지 못했습니다.",
     L"The layout of the command window could not be stored in the registry (HKEY_CURRENT_USER\\{1})."},
    // Values typed into a dialog
    {UserText::kEnterNumber, L"숫자를 입력하십시오.", L"Enter a number."},
    {UserText::kEnterWholeNumber, L"정수를 입력하십시오.", L"Enter a whole number."},
    {UserText::kEnterNumberFromTo, L"{1}에서 {2} 사이의 숫자를 입력하십시오.", L"Enter a number from {1} to {2}."},
    {UserText::kEnterWholeNumberFromTo, L"{1}에서 {2} 사이의 정수를 입력하십시오.",
     L"Enter a whole number from {1} to {2}."},
    {UserText::kEnterAtMostCharacters, L"{1}자 이하로 입력하십시오.", L"Enter no more than {1} characters."},
    {UserText::kEnterStorableAngle, L"각도는 -{1}도에서 {1}도 사이의 숫자로 입력하십시오.",
     L"Enter an angle from -{1} to {1} degrees."},
    // The host program
    {UserText::kHostMachineRootMissing,
     L"머신 루트가 없습니다(--machine DIR을 주거나 QIXWYN_MACHINE을 설정하십시오): C: 드라이브도 레지스트리도 없습니다",
     L"the machine root is missing (give --machine DIR or set QIXWYN_MACHINE): there is no C: drive and no "
     L"registry"},
    {UserText::kHostMachineRootInUse,
     L"머신 루트 {1}을(를) 다른 호스트 프로그램(pid {2})이 쓰고 있습니다. 그 프로그램을 먼저 끝내십시오. 아무것도 "
     L"불러오거나 바꾸지 않았습니다.",
     L"the machine root {1} is in use by another host program (pid {2}); end it first. Nothing was loaded or "
     L"changed."},
    {UserText::kHostLockFailed,
     L"머신 루트의 잠금 파일 {1}을(를) 만들거나 잠글 수 없습니다: {2}. 아무것도 불러오거나 바꾸지 않았습니다.",
     L"cannot create or lock {1} in the machine root: {2}. Nothing was loaded or changed."},
    {UserText::kHostDrawingNotOpen, L"도면이 열려 있지 않습니다(닫혔거나 열린 적이 없음)",
     L"the drawing is not open (it was closed or never opened)"},
    {UserText::kHostSaveAsUnmapped,
     L"{1}은(는) 이 시스템의 경로로 바꿀 수 없습니다(알 수 없는 드라이브, 머신 루트 없음, 드라이브 루트 위의 '..'). 도면은 저장하지 않았습니다.",
     L"{1} cannot be mapped to a path of this system (an unknown drive, no machine root, or '..' above the "
     L"drive's root); the drawing was not saved."},
    {UserText::kHostEndedSaved, L"{1}(으)로 끝났습니다. 도면 저장 위치: {2}", L"ended by {1}; the drawing is saved as {2}"},
    {UserText::kHostEndedLost, L"{1}(으)로 끝났습니다. 도면을 저장하지 못했습니다: {2}",
     L"ended by {1}; the drawing could not be saved: {2}"},
    {UserText::kHostEndSaved, L"세션이 끝났습니다. 도면 저장 위치: {1}", L"the session ended; the drawing is saved as {1}"},
    {UserText::kHostEndNotSaved, L"세션이 끝났습니다. 저장 대상(--save)이 없어 도면을 저장하지 않았습니다.",
     L"the session ended; the drawing was not saved (no --save target)"},
    {UserText::kHostEndNotSavedLastFile,
     L"세션이 끝났습니다. 저장 대상(--save)이 없어 끝에 도면을 저장하지 않았습니다. 마지막으로 SAVE나 SAVEAS로 "
     L"저장한 파일: {1}",
     L"the session ended; the drawing was not saved at the end (no --save target); SAVE or SAVEAS last saved it "
     L"as {1}"},
    {UserText::kHostRecoverySaved, L"도면을 저장 대상 대신 복구 파일 {1}에 저장했습니다.",
     L"the drawing is saved as {1} instead."},
    {UserText::kHostRecoveryFailed, L"복구 파일도 저장하지 못했습니다({1}). 도면은 저장되지 않았습니다.",
     L"the recovery file could not be written either ({1}); the drawing is lost."},
    {UserText::kDialogAwaitsAnswer,
     L"대화상자 \"{1}\"이(가) 열려 있습니다. !dialog 동작(click, pick, type, key ...)이나 Esc로 답하십시오. 이 줄은 "
     L"쓰지 않았습니다.",
     L"The dialog \"{1}\" is open: answer it with !dialog ACTION (click, pick, type, key ...) or Esc. The line "
     L"was not used."},
    {UserText::kInputEndedAtPrompt, L"프롬프트가 열려 있는 동안 입력이 끝나 프롬프트를 취소했습니다.",
     L"The input ended while a prompt was open; the prompt was cancelled."},
    {UserText::kHostPromptsCancelled, L"입력이 모자라 프롬프트 {1}개를 취소했습니다.",
     L"{1} prompt(s) cancelled for want of input"},
    {UserText::kHostDialogsCancelled, L"입력이 모자라 대화상자 {1}개를 취소했습니다.",
     L"{1} dialog(s) cancelled for want of input"},
    {UserText::kHostDialogActionsFailed, L"대화상자 동작 {1}개를 실행하지 못했습니다.",
     L"{1} dialog action(s) not carried out"},
    {UserText::kDialogActionNoDialog,
     L"동작 \"{1}\"을(를) 받을 대화상자가 열려 있지 않아 무시했습니다.",
     L"No dialog is open for the action \"{1}\"; it was ignored."},
    {UserText::kDialogActionNoneLeft, L"대화상자 {1}에 남은 동작이 없어 취소를 누릅니다.",
     L"No dialog action is left for the dialog {1}; it gets Cancel."},
    {UserText::kDialogClosedAfterCancel, L"대화상자 {1}이(가) 취소로 닫히지 않아 닫았습니다.",
     L"The dialog {1} did not close on Cancel; it was closed."},
    // Host installations (the host program and its installer)
    {UserText::kHostNoInstallation, L"머신 루트 {1}에 호스트 설치가 없습니다.",
     L"The machine root {1} has no host installation."},
    {UserText::kHostStartupNotRegistered, L"머신 루트 {1}의 호스트 설치가 {2}을(를) 시작할 때 불러오도록 등록하고 있지 않습니다.",
     L"The host installation of the machine root {1} does not register {2} to load at start-up."},
    // Files written whole (saves among them)
    {UserText::kSaveNoFileName, L"파일 이름이 없습니다", L"no file name"},
    {UserText::kSaveNotRegularFile, L"{1}은(는) 일반 파일이 아닙니다", L"{1} is not a regular file"},
    {UserText::kSaveCannotCreate, L"{1}을(를) 만들 수 없습니다: {2}", L"cannot create {1}: {2}"},
    {UserText::kSaveCannotWrite, L"{1}에 쓸 수 없습니다: {2}", L"cannot write {1}: {2}"},
    {UserText::kSaveCannotReplace, L"{1}을(를) 새 내용으로 바꿀 수 없습니다: {2}", L"cannot replace {1}: {2}"},
    {UserText::kSaveNotFolder, L"{1}은(는) 폴더가 아닙니다", L"{1} is not a folder"},
    {UserText::kSaveFolderMissing, L"{1} 폴더가 없습니다", L"{1} does not exist"},
    {UserText::kSaveTooManyLinks, L"{1}: 심볼릭 링크가 너무 여러 단계로 이어집니다",
     L"{1}: too many levels of symbolic links"},
    {UserText::kSaveUnreadableLink, L"{1}: 심볼릭 링크를 읽을 수 없습니다", L"{1}: unreadable symbolic link"},
    // The host's menu files
    {UserText::kMenuInMenuBar, L"메뉴 {1}이(가) 메뉴 막대에 있습니다.", L"Menu {1} is in the menu bar."},
    {UserText::kMenuFileUnreadable, L"메뉴 파일 {1}을(를) 읽을 수 없습니다.", L"Cannot read the menu file {1}."},
    {UserText::kMenuFileRefused, L"메뉴 파일 {1}: {2}", L"Menu file {1}: {2}"},
    {UserText::kMenuGroupLoadedAlready, L"메뉴 그룹 {1}은(는) 이미 불러왔습니다.", L"Menu group {1} is loaded already."},
    {UserText::kMenuGroupLoaded, L"메뉴 그룹 {1}을(를) 불러왔습니다.", L"Menu group {1} loaded."},
    {UserText::kMenuFileLine, L"{1}행: {2}", L"line {1}: {2}"},
    {UserText::kMenuSecondGroup, L"***MENUGROUP이 두 번 있습니다", L"a second ***MENUGROUP"},
    {UserText::kMenuGroupNoName, L"메뉴 그룹에 이름이 없습니다", L"the menu group has no name"},
    {UserText::kMenuBeforeGroup, L"***MENUGROUP 앞에 메뉴가 있습니다", L"a menu before ***MENUGROUP"},
    {UserText::kMenuUnknownSection, L"알 수 없는 구역 {1}", L"unknown section {1}"},
    {UserText::kMenuAliasOutsideHead, L"메뉴 머리 밖에 별칭이 있습니다", L"an alias outside the head of a menu"},
    {UserText::kMenuLineNoItem, L"항목이 아닌 줄: {1}", L"a line that is no item: {1}"},
    {UserText::kMenuLabelUnclosed, L"항목 이름에 ]가 없습니다", L"an item label without ]"},
    {UserText::kMenuItemOutsideMenu, L"메뉴 밖에 항목이 있습니다", L"an item outside a menu"},
    {UserText::kMenuWithoutName, L"이름이 없는 메뉴가 있습니다", L"a menu without a name"},
    {UserText::kMenuNoGroup, L"***MENUGROUP이 없습니다", L"no ***MENUGROUP"},
    // The setup program's notes on registry edits and installations
    {UserText::kSetupCannotCreateKey, L"키를 만들 수 없습니다: {1}", L"cannot create the key {1}"},
    {UserText::kSetupCannotWriteValue, L"값을 쓸 수 없습니다: {1}", L"cannot write the value {1}"},
    {UserText::kSetupCannotDeleteKey, L"키를 지울 수 없습니다: {1}", L"cannot delete the key {1}"},
    {UserText::kSetupCannotOpenKey, L"키를 열 수 없습니다: {1}", L"cannot open the key {1}"},
    {UserText::kSetupValueUnreadable, L"값을 읽을 수 없어(오류 {2}) 그대로 둡니다: {1}",
     L"cannot read the value {1} (error {2}); it is left as it is"},
    {UserText::kSetupProfileNameTooLong, L"{1} 아래 프로필 하나의 이름이 너무 길어 읽을 수 없습니다. 그대로 둡니다.",
     L"a profile under {1} has a name too long to be read; it is left alone"},
    {UserText::kSetupInstallationNameTooLong,
     L"{1} 아래 설치 하나의 이름이 너무 길어 읽을 수 없습니다. 목록에 넣지 않습니다.",
     L"an installation under {1} has a name too long to be read; it is not listed"},
    {UserText::kSetupListEntryNoInstallation, L"목록 항목 {1}({2})은(는) 설치를 가리키지 않아 건너뜁니다.",
     L"the list entry {1} ({2}) names no installation; it is skipped"},
    // The option tool
    {UserText::kOptionValueRefused, L"{1}에는 {2} 값을 넣을 수 없습니다. 아무것도 저장하지 않았습니다.",
     L"{1} cannot hold {2}; nothing was written."},
    {UserText::kMachineRootNotFolder, L"머신 루트 {1}이(가) 폴더가 아닙니다.",
     L"The machine root {1} is not a folder."},
    {UserText::kOptionArgumentNoEquals, L"{1}에는 '='가 없습니다. 이름=값 형식으로 적어 주십시오. 아무것도 저장하지 않았습니다.",
     L"{1} has no '=': a setting is NAME=VALUE; nothing was written."},
    {UserText::kOptionFieldUnknown, L"\"{1}\"(이)라는 옵션은 없습니다(이름은 대소문자를 구별합니다). 아무것도 저장하지 않았습니다.",
     L"There is no option named \"{1}\" (names match with case); nothing was written."},
    {UserText::kOptionFieldList, L"옵션: {1} (0 또는 1), {2} (도 단위)", L"options: {1} (0 or 1), {2} (degrees)"},
    // The SAVE and SAVEAS commands
    {UserText::kSaveDrawingSaved, L"도면을 {1}(으)로 저장했습니다.", L"Drawing saved as {1}."},
    {UserText::kSaveDrawingNotSaved, L"도면을 {1}에 저장할 수 없습니다: {2}.", L"Cannot save the drawing to {1}: {2}."},
    {UserText::kSaveNeedsFileName, L"파일 이름을 입력하십시오.", L"Requires a file name."},
    {UserText::kSaveReplaceQuestion, L"{1} 파일이 이미 있습니다. 바꾸시겠습니까? 예(Y)/아니요(N) <N>",
     L"{1} already exists. Replace it? <N>"},
    {UserText::kSaveReplaceAnswer, L"파일을 바꾸려면 예(Y), 그대로 두려면 아니요(N)로 답하십시오.",
     L"Answer Y to replace the file or N to keep it."},
    {UserText::kSaveFileKept, L"{1} 파일을 그대로 두었습니다. 도면은 저장하지 않았습니다.",
     L"{1} is kept as it was; the drawing was not saved."},
  };
// Only the row count is checked at compile time. A row out of enum order still compiles and would
// return the wrong message.
static_assert(sizeof kTable / sizeof kTable[0] == static_cast<int>(UserText::kCount),
              "every message needs its row in kTable");

std::wstring Fill(std::wstring_view pattern, std::initializer_list<std::wstring_view> args) {
  std::wstring out;
  // The 32 spare characters are only an estimate; the string grows past it when arguments are
  // longer.
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    wchar_t c = pattern[i];
    // "{{" is checked before placeholders, so "{{1}" yields the literal text "{1}".
    if (c == L'{' && i + 1 < pattern.size() && pattern[i + 1] == L'{') {
      out += L'{';
      ++i;
    } else if (c == L'{' && i + 2 < pattern.size() && pattern[i + 1] >= L'1' && pattern[i + 1] <= L'9' &&
               pattern[i + 2] == L'}') {
      std::size_t n = static_cast<std::size_t>(pattern[i + 1] - L'1');
      // A placeholder without a matching argument is dropped, leaving nothing in its place.
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The flag is global to the process and affects every later Text and TextUtf8 call.
void SetUserTextEnglish(bool english) { g_english.store(english, std::memory_order_relaxed); }
bool UserTextEnglish() { return g_english.load(std::memory_order_relaxed); }

std::wstring TextIn(bool english, UserText id, std::initializer_list<std::wstring_view> args) {
  int i = static_cast<int>(id);
  // kNone, and any integer cast outside the enum's range, give an empty string rather than reading
  // past the table.
  if (i <= 0 || i >= static_cast<int>(UserText::kCount)) return std::wstring();
  const UserTextEntry& e = kTable[i];
  return Fill(english ? e.english : e.korean, args);
}

// The language is read at call time; changing it later does not alter strings already returned.
std::wstring Text(UserText id, std::initializer_list<std::wstring_view> args) {
  return TextIn(UserTextEnglish(), id, args);
}

// Same text as Text, converted to UTF-8.
std::string TextUtf8(UserText id, std::initializer_list<std::wstring_view> args) {
  return WideToUtf8(Text(id, args));
}

// Returns the whole table, including the empty kNone row at index 0. count, when not null,
// receives kCount.
const UserTextEntry* UserTextTable(int* count) {
  if (count) *count = static_cast<int>(UserText::kCount);
  return kTable;
}

}  // namespace win
