// Colour services (RGB values, the colour dialog answered from the input)
// and the automation interface for menus (menu files, groups, menu bar).
#include <gtest/gtest.h>

#include <fstream>

#include "cad/automation.h"
#include "support/host_fixture.h"
#include "win/usertext.h"

namespace {

// Each expected value is a COLORREF, so index 1 giving 0x0000FF is pure red and index 5 giving
// 0xFF0000 is pure blue. Indices 0, 256 and -3 lie outside 1..255 and give 0xFFFFFF, the same
// value as indices 7 and 255.
TEST(Colors, RgbOfColourIndices) {
  struct Case {
    int index;
    DWORD rgb;  // COLORREF 0x00BBGGRR
  } cases[] = {{1, 0x0000FF},   {2, 0x00FFFF},   {3, 0x00FF00},   {5, 0xFF0000}, {7, 0xFFFFFF},
               {8, 0x808080},   {10, 0x0000FF},  {11, 0x7F7FFF},  {30, 0x007FFF}, {250, 0x333333},
               {255, 0xFFFFFF}, {0, 0xFFFFFF},   {256, 0xFFFFFF}, {-3, 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(acedGetRGB(c.index), c.rgb) << c.index;
}

using ColorDialog = HostTest;

TEST_F(ColorDialog, AnsweredFromTheInput) {
  struct Case {
    std::vector<cad::InputEvent> input;
    bool allowMeta;
    int rc;
    int colour;
    bool reported;
  } cases[] = {
      {{cad::InputEvent::Color(42)}, false, RTNORM, 42, false},
      {{cad::InputEvent::Advance(10), cad::InputEvent::Color(3)}, false, RTNORM, 3, false},
      {{cad::InputEvent::Color(-1)}, false, RTCAN, 7, false},
      {{}, false, RTCAN, 7, true},
      {{cad::InputEvent::Typed(L"42")}, false, RTCAN, 7, true},
      {{cad::InputEvent::Color(256)}, false, RTCAN, 7, true},
      {{cad::InputEvent::Color(256)}, true, RTNORM, 256, false},
  };
  // Each case starts from colour 7 and a cleared command line, so a cancelled dialog must leave 7
  // untouched, and any transcript text can only come from this call.
  for (const auto& c : cases) {
    cad::ClearInput();
    // Advance events only move the clock and are skipped. An empty queue, typed text, and 256
    // without allowMeta all cancel and report on the command line. Color(-1) cancels without
    // reporting.
    cad::QueueInput(c.input);
    win::CommandLineClear();
    int colour = 7;
    EXPECT_EQ(acedSetColorDialog(colour, c.allowMeta, 256), c.rc);
    EXPECT_EQ(colour, c.colour);
    EXPECT_EQ(!Transcript().empty(), c.reported) << win::WideToUtf8(Transcript());
  }
}

TEST(MenuFiles, ParsedOrRefusedWithTheLine) {
  using win::UserText;
  struct Case {
    const char* text;
    bool ok;
    // When refused: the line, what is wrong (and the text it names), and
    // the language the message is in.
    int line;
    UserText why;
    const wchar_t* what;
    bool english;
  } cases[] = {
      {"// group\r\n***MENUGROUP=QIXWYN\r\n***POP1\r\n**QIXWYN\r\n[QIXWYN]\r\n[Helical]^C^CQIXWYNH\r\n[--]\r\n", true,
       0, UserText::kNone, L"", false},
      {"***MENUGROUP=A\n", true, 0, UserText::kNone, L"", false},
      {"", false, 1, UserText::kMenuNoGroup, L"", true},
      {"***POP1\n[X]\n", false, 1, UserText::kMenuBeforeGroup, L"", false},
      {"***MENUGROUP=A\n***MENUGROUP=B\n", false, 2, UserText::kMenuSecondGroup, L"", true},
      {"***MENUGROUP=A\n[Item]X\n", false, 2, UserText::kMenuItemOutsideMenu, L"", false},
      {"***MENUGROUP=A\n***POP1\nplain text\n", false, 3, UserText::kMenuLineNoItem, L"plain text", true},
      {"***MENUGROUP=A\n***POP1\n[]\n", false, 3, UserText::kMenuWithoutName, L"", false},
      {"***MENUGROUP=A\n***TOOLBARS\n", false, 2, UserText::kMenuUnknownSection, L"***TOOLBARS", true},
      {"***MENUGROUP=A\n***POP1\n[X\n", false, 3, UserText::kMenuLabelUnclosed, L"", false},
      {"***MENUGROUP=A\n***POP1\n[X]\n**ALIAS\n", false, 4, UserText::kMenuAliasOutsideHead, L"", true},
  };
  // The language is switched for each case and put back at the end, so later tests see the
  // language they started with.
  const bool wasEnglish = win::UserTextEnglish();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    win::SetUserTextEnglish(c.english);
    cad::MenuGroupData data;
    std::wstring error;
    EXPECT_EQ(cad::ParseMenuFile(c.text, data, &error), c.ok);
    const std::wstring expected =
        c.ok ? L""
             : win::TextIn(c.english, UserText::kMenuFileLine,
                           {std::to_wstring(c.line), win::TextIn(c.english, c.why, {c.what})});
    EXPECT_EQ(error, expected) << win::WideToUtf8(error);
  }
  win::SetUserTextEnglish(wasEnglish);
  cad::MenuGroupData data;
  // A null error pointer is accepted. The first case also shows that CRLF endings and a leading //
  // line parse.
  ASSERT_TRUE(cad::ParseMenuFile(cases[0].text, data, nullptr));
  EXPECT_EQ(data.name, L"QIXWYN");
  ASSERT_EQ(data.menus.size(), 1u);
  // The first bracketed line after ***POP1 names the menu and is not one of its labels; "[--]" is
  // kept as the label "--".
  EXPECT_EQ(data.menus[0].name, L"QIXWYN");
  EXPECT_EQ(data.menus[0].labels, (std::vector<std::wstring>{L"Helical", L"--"}));
  // The macro is the text after the closing bracket, stored at the same index as its label.
  EXPECT_EQ(data.menus[0].macros[0], L"^C^CQIXWYNH");
}

using Menus = HostTest;

TEST_F(Menus, GroupsAndMenuBarThroughAutomation) {
  cad::ResetMenus();
  std::filesystem::create_directories(root_ / "drive_c" / "M");
  std::ofstream(root_ / "drive_c" / "M" / "A.MNU") << "***MENUGROUP=A\n***POP1\n[One]\n***POP2\n[Two]\n[x]y\n";
  IDispatch* dispatch = acedGetAcadWinApp()->GetIDispatch(TRUE);
  IAcadApplication* app = nullptr;
  ASSERT_EQ(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&app)), S_OK);
  IAcadMenuGroups* groups = nullptr;
  ASSERT_EQ(app->get_MenuGroups(&groups), S_OK);
  IAcadMenuGroup* group = nullptr;
  // A missing file fails and leaves the out pointer null.
  EXPECT_EQ(groups->Load(L"C:\\M\\NONE.MNU", VariantI2(0), &group), E_FAIL);
  EXPECT_EQ(group, nullptr);
  // The lower-case path finds A.MNU, so names match regardless of case.
  ASSERT_EQ(groups->Load(L"C:\\M\\a.mnu", VariantI2(0), &group), S_OK);
  // Loading the same file again fails, here with a null out pointer.
  EXPECT_EQ(groups->Load(L"C:\\M\\A.MNU", VariantI2(0), nullptr), E_FAIL);  // loaded already
  long count = 0;
  groups->get_Count(&count);
  EXPECT_EQ(count, 1);
  IAcadMenuGroup* item = nullptr;
  // With Count 1, index 1 is already out of range, as are -1 and an empty VARIANT.
  EXPECT_EQ(groups->Item(VariantI2(1), &item), DISP_E_BADINDEX);
  EXPECT_EQ(groups->Item(VariantI4(-1), &item), DISP_E_BADINDEX);
  EXPECT_EQ(groups->Item(VARIANT{}, &item), DISP_E_BADINDEX);

  IAcadPopupMenus* menus = nullptr;
  ASSERT_EQ(group->get_Menus(&menus), S_OK);
  IAcadPopupMenu* inserted = nullptr;
  // A position past the end is accepted. The later insert of "Two" at 0 keeps its slot, and
  // "Three" fails because the group has no such menu.
  EXPECT_EQ(menus->InsertMenuInMenuBar(L"Two", VariantI4(5), &inserted), S_OK);
  EXPECT_EQ(menus->InsertMenuInMenuBar(L"One", VariantI4(0), nullptr), S_OK);
  EXPECT_EQ(menus->InsertMenuInMenuBar(L"Two", VariantI4(0), nullptr), S_OK);  // stays where it is
  EXPECT_EQ(menus->InsertMenuInMenuBar(L"Three", VariantI4(0), nullptr), E_INVALIDARG);
  EXPECT_EQ(cad::MenuBarMenus(), (std::vector<std::wstring>{L"One", L"Two"}));
  long items = 0;
  inserted->get_Count(&items);
  // POP2's first bracket "[Two]" names the menu, so "[x]y" is its only item.
  EXPECT_EQ(items, 1);

  // Every interface taken above is released, so the outstanding reference count can fall to zero.
  for (IUnknownObject* o : std::initializer_list<IUnknownObject*>{inserted, menus, group, groups, app, dispatch})
    o->Release();
  EXPECT_EQ(cad::OutstandingAutomationReferences(), 0);
  cad::SetAutomationAvailable(false);
  // `none` starts pointing at itself, so the check below proves that QueryInterface cleared it on
  // failure.
  void* none = &none;
  EXPECT_EQ(acedGetAcadWinApp()->GetIDispatch(FALSE)->QueryInterface(IID_IAcadApplication, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // Menus are reset again so that the loaded group and menu bar do not carry into other tests.
  cad::ResetMenus();
}

}  // namespace
