// The drawer: the object of one part command. It reads its section of the
// part family's specification, owns a script state with the whole script
// API, loads the size table and the part script, and places the part with
// the placement loop of its base. The user's choice is remembered per
// command name for the next run of the same command.
#pragma once
#include <map>
#include <string>

#include "engine/diaitem.h"
#include "engine/script.h"
#include "engine/specjson.h"
#include "engine/symdraw.h"

// The remembered choice of one part command.
struct SpecSelection {
  int view = 0;        // view-state index
  int listIndex = 0;   // entry of the dialog's size list
  int daxRow = 0;      // size-table row of the chosen size
  int bolt = 0;        // 1: draw the bolts
  int shaft = 0;       // first value of the chosen row, truncated
  double insideL = 0.0, insideR = 0.0;  // bores of the left and right hub
  std::wstring code;   // the part code text
};

// The remembered choices by command name, for the life of the plug-in.
extern std::map<std::string, SpecSelection> SpecSelectionMap;

// What the drawer reads and changes of the specification dialog while it is
// open. The dialog implements it; tests use a fake.
class SpecDialogState {
 public:
  virtual ~SpecDialogState() = default;

  int listIndex = 0;          // selected entry of the size list
  CPdvDia dia;                // the size list
  std::wstring insideL;       // bore texts shown in combos 1126 and 1127
  std::wstring insideR;
  int english = 0;            // the dialog's language
  int bolt = 0;               // bolt check box (1129)
  double shaft = 0.0;         // the shaft value
  int viewIndex = 0;          // entry chosen in the view combo

  virtual void ResetCombo(int id) = 0;
  virtual void AddComboString(int id, const std::wstring& text) = 0;
  virtual void SetItemText(int id, const std::wstring& text) = 0;
  // The part of a two-language string-table entry for the dialog's language.
  virtual std::wstring LoadBilingualString(int id) = 0;
};

// The state alone, without controls: for asking the drawer the model text
// or a slide name with no dialog on screen.
class SpecStateWithoutControls : public SpecDialogState {
 public:
  void ResetCombo(int) override {}
  void AddComboString(int, const std::wstring&) override {}
  void SetItemText(int, const std::wstring&) override {}
  std::wstring LoadBilingualString(int) override { return std::wstring(); }
};

// The data view of the specification dialog: the row confirmed with OK
// (-1: none), the dialog that owns it, and the line its list selects now.
class DataViewState {
 public:
  virtual ~DataViewState() = default;
  // The line whose slide the view previews; -1 when none is selected.
  virtual int GetSelectedRow() const { return selectedRow; }
  int selectedRow = -1;
  SpecDialogState* owner = nullptr;
};

// Control ids the coupling drawers fill.
constexpr int kIdSizeGroup = 1002;
constexpr int kIdInsideLabelL = 1124;
constexpr int kIdInsideLabelR = 1125;
constexpr int kIdBoreComboL = 1126;
constexpr int kIdBoreComboR = 1127;
constexpr int kIdBoltCheck = 1129;

class CPdvDrawEx;
// Shows the specification dialog modally for a drawer: 1 OK, 2 Cancel,
// 3 Exit; any other answer means it could not be shown. The drawing
// plug-in installs it; without one the drawer answers Cancel.
using SpecDialogRunner = int (*)(CPdvDrawEx& drawer);
void SetSpecDialogRunner(SpecDialogRunner runner);
SpecDialogRunner GetSpecDialogRunner();

// The titles of a part command as the drawer looks them up by its command
// name (without regard to case). The drawing plug-in installs a lookup over
// its part command table; without one every name is unknown.
using PartTitleLookup = bool (*)(const wchar_t* name2, std::wstring& korean, std::wstring& english);
void SetPartTitleLookup(PartTitleLookup lookup);

class CPdvDrawEx : public CSymDraw, public CPdvScript, public SpecConfig {
 public:
  // specPath relative to the install folder; name the command name.
  CPdvDrawEx(const wchar_t* specPath, const char* name);
  ~CPdvDrawEx() override;

  // Restores the remembered choice, loads the size table and the script;
  // `loaded` tells the outcome.
  void Prepare();
  // Runs the placement loop when loaded: 1; else 0.
  int Place();
  // `title` (and `englishTitle`) from the part command table; the view
  // index from the choice.
  void SetTitle();

  // Slots 0 to 3.
  int EditSpec() override;
  void Draw() override;
  int EditOptions(int request) override;
  void ApplyVariant() override;
  // Slots 4 to 12.
  virtual void InitSpecSelection() = 0;
  virtual std::wstring QueryModelText(SpecDialogState* dialog);
  virtual std::wstring QueryRowSlideName(DataViewState* view);
  virtual std::wstring QuerySlideName(SpecDialogState* dialog);
  virtual void SetPartCaptions(SpecDialogState* dialog) = 0;
  virtual int GetSelectedRowValue(SpecDialogState* dialog) = 0;
  virtual int CheckSpecValues(SpecDialogState* dialog, int showMessage);
  virtual void UpdateSpecControls(SpecDialogState* dialog, int force);
  virtual void RunDrawScript();

  std::wstring GetTitle() const { return title; }
  std::string GetDaxName() const { return daxName; }
  std::string GetScriptFile() const { return scriptFile; }
  std::wstring GetDefaultCode() const { return defaultCode; }
  std::string GetScriptFunc() const { return scriptFunc; }
  std::string GetModelFunc() const { return modelFunc; }
  std::string GetSlideFunc() const { return slideFunc; }
  std::string GetDialogLayout() const { return dialogLayout; }
  std::string GetPartCode() const { return partCode; }
  std::string GetDialogConfig() const { return dialogConfig; }
  std::string GetSlideFile() const { return slideFile; }
  std::wstring GetSpecPath() const { return specPath; }
  std::string GetName() const { return name; }
  std::string GetDiaSpec() const { return diaSpec; }

  std::wstring title;
  std::wstring englishTitle;  // the English title whatever the language; PdvVal "emodel"
  SpecSelection selection;
  int loaded = 0;
  std::wstring currentCode;
  // The specification file was read and parsed (else Prepare loads nothing).
  bool specRead = false;

 protected:
  // The selected size's table row (checked indexes).
  const CPdvDax::_DAX_FILE::_dax_row& SelectedRow(SpecDialogState* dialog) const;

 private:
  std::wstring CallTextFunction(const std::string& function, int view);
  // The model text and the slide name: PdvVal from the dialog's state, then
  // the script function with the dialog's view.
  std::wstring QueryDialogText(const std::string& function, SpecDialogState* dialog);
};
