// The automation interface for menus: menu groups loaded from menu files
// and the menu bar.
#include <memory>

#include "app_internal.h"
#include "cad/automation.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/usertext.h"

namespace cad {
namespace {

// Files larger than this byte limit are not read.
constexpr std::size_t kMaxMenuFile = 4u << 20;

struct MenuState {
  // Loaded groups in load order. Automation objects refer to groups and menus by these positions.
  std::vector<MenuGroupData> groups;
  // The menu bar: (group, menu) positions.
  std::vector<std::pair<std::size_t, std::size_t>> bar;
  // Automation objects currently held by callers, across every object type in this file.
  int references = 0;
  // When false, the dispatch object hands out no application interface.
  bool available = true;
};
MenuState& MS() {
  static MenuState s;
  return s;
}

// Every object carries its own count; the host counts what is handed out.
template <class Interface>
class Counted : public Interface {
 public:
  // A new object starts with one reference, owned by whoever receives it, and that reference
  // counts toward the host total.
  Counted() { ++MS().references; }
  unsigned long AddRef() override {
    ++MS().references;
    return ++count_;
  }
  unsigned long Release() override {
    --MS().references;
    // The object deletes itself when its own count reaches zero; the host total falls with each
    // Release.
    unsigned long left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  unsigned long count_ = 1;
};

// An index argument: a 16-bit or 32-bit integer within [0, count).
bool IndexOf(const VARIANT& v, std::size_t count, std::size_t* out) {
  // Only VT_I2 and VT_I4 are accepted. For example, with a count of 3, indices 0 to 2 pass, while
  // 3 and -1 are refused.
  long i;
  if (v.vt == VT_I2)
    i = v.iVal;
  else if (v.vt == VT_I4)
    i = v.lVal;
  else
    return false;
  if (i < 0 || static_cast<std::size_t>(i) >= count) return false;
  *out = static_cast<std::size_t>(i);
  return true;
}

// Reads the group and menu by position each time, so it shows the current state rather than a
// snapshot.
class PopupMenu : public Counted<IAcadPopupMenu> {
 public:
  PopupMenu(std::size_t group, std::size_t menu) : group_(group), menu_(menu) {}
  HRESULT get_Name(std::wstring* name) override {
    if (!name) return E_INVALIDARG;
    *name = Data().name;
    return S_OK;
  }
  HRESULT get_Count(long* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<long>(Data().labels.size());
    return S_OK;
  }

 private:
  const PopupMenuData& Data() const { return MS().groups[group_].menus[menu_]; }
  std::size_t group_, menu_;
};

class PopupMenus : public Counted<IAcadPopupMenus> {
 public:
  explicit PopupMenus(std::size_t group) : group_(group) {}
  HRESULT get_Count(long* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<long>(MS().groups[group_].menus.size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IAcadPopupMenu** menu) override {
    std::size_t i;
    if (!menu) return E_INVALIDARG;
    *menu = nullptr;
    if (!IndexOf(index, MS().groups[group_].menus.size(), &i)) return DISP_E_BADINDEX;
    *menu = new PopupMenu(group_, i);
    return S_OK;
  }
  HRESULT InsertMenuInMenuBar(const wchar_t* menuName, VARIANT index, IAcadPopupMenu** menu) override {
    if (menu) *menu = nullptr;
    if (!menuName || (index.vt != VT_I2 && index.vt != VT_I4)) return E_INVALIDARG;
    const auto& menus = MS().groups[group_].menus;
    // Names are compared with case, and the first menu with that name is used.
    std::size_t found = menus.size();
    for (std::size_t i = 0; i < menus.size() && found == menus.size(); ++i)
      if (menus[i].name == menuName) found = i;
    if (found == menus.size()) return E_INVALIDARG;
    auto& bar = MS().bar;
    std::pair<std::size_t, std::size_t> entry{group_, found};
    bool present = false;
    // A menu already on the bar is not added again, but it is still returned and the call
    // succeeds.
    for (const auto& b : bar) present = present || b == entry;
    if (!present) {
      long at = index.vt == VT_I2 ? index.iVal : index.lVal;
      // Out-of-range positions append. For example, with two menus on the bar, an index of 7 or -1
      // inserts at position 2.
      if (at < 0 || static_cast<std::size_t>(at) > bar.size()) at = static_cast<long>(bar.size());
      bar.insert(bar.begin() + at, entry);
      app::Print(L"\n" + win::Text(win::UserText::kMenuInMenuBar, {menus[found].name}) + L"\n");
    }
    if (menu) *menu = new PopupMenu(group_, found);
    return S_OK;
  }

 private:
  std::size_t group_;
};

class MenuGroup : public Counted<IAcadMenuGroup> {
 public:
  explicit MenuGroup(std::size_t group) : group_(group) {}
  HRESULT get_Name(std::wstring* name) override {
    if (!name) return E_INVALIDARG;
    *name = MS().groups[group_].name;
    return S_OK;
  }
  HRESULT get_Menus(IAcadPopupMenus** menus) override {
    if (!menus) return E_INVALIDARG;
    *menus = new PopupMenus(group_);
    return S_OK;
  }

 private:
  std::size_t group_;
};

class MenuGroups : public Counted<IAcadMenuGroups> {
 public:
  HRESULT get_Count(long* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<long>(MS().groups.size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IAcadMenuGroup** group) override {
    std::size_t i;
    if (!group) return E_INVALIDARG;
    *group = nullptr;
    if (!IndexOf(index, MS().groups.size(), &i)) return DISP_E_BADINDEX;
    *group = new MenuGroup(i);
    return S_OK;
  }
  // Reads the file, parses it, and refuses a group whose name is already loaded (compared without
  // case). Each failure is printed and returns E_FAIL with no group handed out.
  HRESULT Load(const wchar_t* menuFile, VARIANT, IAcadMenuGroup** group) override {
    if (group) *group = nullptr;
    if (!menuFile) return E_INVALIDARG;
    std::string bytes;
    MenuGroupData data;
    std::wstring error;
    if (!win::ReadFileBytes(menuFile, bytes, kMaxMenuFile)) {
      app::Print(L"\n" + win::Text(win::UserText::kMenuFileUnreadable, {menuFile}) + L"\n");
      return E_FAIL;
    }
    if (!ParseMenuFile(bytes, data, &error)) {
      app::Print(L"\n" + win::Text(win::UserText::kMenuFileRefused, {menuFile, error}) + L"\n");
      return E_FAIL;
    }
    for (const MenuGroupData& g : MS().groups)
      if (app::EqualNoCase(g.name, data.name)) {
        app::Print(L"\n" + win::Text(win::UserText::kMenuGroupLoadedAlready, {data.name}) + L"\n");
        return E_FAIL;
      }
    MS().groups.push_back(std::move(data));
    app::Print(L"\n" + win::Text(win::UserText::kMenuGroupLoaded, {MS().groups.back().name}) + L"\n");
    // The new group is the last in the list, so its position is size minus one.
    if (group) *group = new MenuGroup(MS().groups.size() - 1);
    return S_OK;
  }
};

class MenuBar : public Counted<IAcadMenuBar> {
 public:
  HRESULT get_Count(long* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<long>(MS().bar.size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IAcadPopupMenu** menu) override {
    std::size_t i;
    if (!menu) return E_INVALIDARG;
    *menu = nullptr;
    if (!IndexOf(index, MS().bar.size(), &i)) return DISP_E_BADINDEX;
    *menu = new PopupMenu(MS().bar[i].first, MS().bar[i].second);
    return S_OK;
  }
};

class Application : public Counted<IAcadApplication> {
 public:
  HRESULT get_MenuGroups(IAcadMenuGroups** groups) override {
    if (!groups) return E_INVALIDARG;
    *groups = new MenuGroups();
    return S_OK;
  }
  HRESULT get_MenuBar(IAcadMenuBar** bar) override {
    if (!bar) return E_INVALIDARG;
    *bar = new MenuBar();
    return S_OK;
  }
};

class Dispatch : public Counted<IDispatch> {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // Interfaces are matched by the name carried in the interface ID, and only the application
    // interface is offered.
    if (!MS().available || std::string(iid.name) != IID_IAcadApplication.name) return E_NOINTERFACE;
    *object = static_cast<IAcadApplication*>(new Application());
    return S_OK;
  }
};

std::wstring TrimText(const std::wstring& s) { return app::Trim(s); }

}  // namespace

// Decodes the bytes as code page 949 and parses them line by line. out is written only when the
// whole file is accepted; error gets the failing line number and reason.
bool ParseMenuFile(const std::string& bytes, MenuGroupData& out, std::wstring* error) {
  std::wstring text = win::Cp949ToWide(bytes);
  MenuGroupData data;
  PopupMenuData* menu = nullptr;
  // The first bracket line after a ***POP section names the menu; later bracket lines become its
  // items.
  bool named = false;  // the current menu has its label
  int lineNo = 0;
  auto fail = [&](win::UserText why, std::wstring_view what = {}) {
    if (error)
      *error = win::Text(win::UserText::kMenuFileLine, {std::to_wstring(lineNo), win::Text(why, {what})});
    return false;
  };
  std::size_t start = 0;
  // Using <= also visits the text after the last newline. Setting start past the end then stops
  // the loop, so "a\nb" yields the lines "a" and "b".
  while (start <= text.size()) {
    std::size_t nl = text.find(L'\n', start);
    std::wstring line = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
    start = nl == std::wstring::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    std::wstring t = TrimText(line);
    // Blank lines and lines starting with // are skipped.
    if (t.empty() || t.compare(0, 2, L"//") == 0) continue;
    // This test must come before the "**" test, because every "***" line also starts with "**".
    if (t.compare(0, 3, L"***") == 0) {
      std::wstring section = app::Upper(t.substr(3));
      if (section.compare(0, 10, L"MENUGROUP=") == 0) {
        if (!data.name.empty()) return fail(win::UserText::kMenuSecondGroup);
        // The name is taken after "***" plus "MENUGROUP=" (13 characters) from the text as
        // written, so only the keyword's case is ignored.
        data.name = TrimText(t.substr(13));
        if (data.name.empty()) return fail(win::UserText::kMenuGroupNoName);
      } else if (section.compare(0, 3, L"POP") == 0) {
        if (data.name.empty()) return fail(win::UserText::kMenuBeforeGroup);
        data.menus.emplace_back();
        menu = &data.menus.back();
        named = false;
      } else {
        return fail(win::UserText::kMenuUnknownSection, t);
      }
      continue;
    }
    if (t.compare(0, 2, L"**") == 0) {
      // Alias lines are accepted only inside a menu and before its name line.
      if (!menu || named) return fail(win::UserText::kMenuAliasOutsideHead);
      continue;
    }
    if (t[0] != L'[') return fail(win::UserText::kMenuLineNoItem, t);
    std::size_t close = t.find(L']');
    if (close == std::wstring::npos) return fail(win::UserText::kMenuLabelUnclosed);
    if (!menu) return fail(win::UserText::kMenuItemOutsideMenu);
    // The label runs to the first ']', and everything after it is the macro. For example,
    // "[Open]^C^COPEN" gives the label "Open" and the macro "^C^COPEN".
    std::wstring label = t.substr(1, close - 1);
    std::wstring macro = t.substr(close + 1);
    if (!named) {
      if (label.empty()) return fail(win::UserText::kMenuWithoutName);
      menu->name = label;
      named = true;
    } else {
      menu->labels.push_back(label);
      menu->macros.push_back(macro);
    }
  }
  if (data.name.empty()) {
    lineNo = 1;
    return fail(win::UserText::kMenuNoGroup);
  }
  // A ***POP section with no bracket line after it leaves a nameless menu, which refuses the file.
  for (const PopupMenuData& m : data.menus)
    if (m.name.empty()) return fail(win::UserText::kMenuWithoutName);
  out = std::move(data);
  return true;
}

std::vector<std::wstring> LoadedMenuGroups() {
  std::vector<std::wstring> out;
  for (const auto& g : MS().groups) out.push_back(g.name);
  return out;
}

std::vector<std::wstring> MenuBarMenus() {
  std::vector<std::wstring> out;
  // Translates each bar position into its menu's name, in bar order.
  for (const auto& [g, m] : MS().bar) out.push_back(MS().groups[g].menus[m].name);
  return out;
}

int OutstandingAutomationReferences() { return MS().references; }

// The reference count is left as is; outstanding objects still hold their references.
void ResetMenus() {
  MS().groups.clear();
  MS().bar.clear();
  MS().available = true;
}

void SetAutomationAvailable(bool available) { MS().available = available; }

}  // namespace cad

IDispatch* AcadWinApp::GetIDispatch(BOOL addRef) {
  // The application's own reference lives as long as the host; a caller
  // without addRef borrows it.
  static IDispatch* dispatch = [] {
    IDispatch* d = new cad::Dispatch();
    cad::MS().references -= 1;  // the host's own reference is not counted
    return d;
  }();
  // The returned pointer is the shared instance; with addRef it also counts as one more reference
  // in the host total.
  if (addRef) dispatch->AddRef();
  return dispatch;
}

AcadWinApp* acedGetAcadWinApp() {
  static AcadWinApp app;
  return &app;
}
