// Prompting and answer parsing shared by the host commands.
#pragma once
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad/commands.h"
#include "db_model.h"

namespace cad {

// One running command: asks for answers and turns them into values.
class Prompter {
 public:
  enum class St { Ok, End, Cancel };
  Prompter(CommandInput& in, DbImpl& db) : in_(in), db_(db) {}
  DbImpl& db() { return db_; }
  bool interactive() const { return in_.Interactive(); }

  // Writes the prompt (when prompts are shown) and reads one answer.
  St Ask(const wchar_t* prompt, CommandToken& t);
  // The same for a prompt that shows a value (the current layer, a
  // default): prompt() builds its text, and is called only when prompts are
  // shown.
  template <std::invocable F>
  St Ask(F&& prompt, CommandToken& t) {
    if (in_.EchoPrompts()) Print(prompt());
    return Read(t);
  }
  // Reports an answer in the wrong form. Answers true when the prompt should
  // ask again (interactive input); otherwise the command fails.
  bool Reject(const std::wstring& message);
  void Message(const std::wstring& text);

  // Result of a command that stopped at a prompt.
  int Stopped(St st);
  // The failure result after Reject answered false.
  int Failed() { return RTERROR; }

 private:
  St Read(CommandToken& t);

  CommandInput& in_;
  DbImpl& db_;
};

bool IsEmpty(const CommandToken& t);
// Keyword matching: options are written with their abbreviation in capitals
// ("Make", "LOck", "draW"); an answer matches when it is a prefix of the
// option that holds the abbreviation. A leading "_" and trailing blanks are
// ignored; case is not (win::EqualNoCase). Answers the index of the option,
// or -1.
int MatchKeyword(const CommandToken& t, std::span<const std::wstring_view> options);
int MatchKeyword(std::wstring_view answer, std::span<const std::wstring_view> options);
bool TextOf(const CommandToken& t, std::wstring& s);
// A point (UCS): a point answer or text "x,y[,z]".
bool PointOf(const CommandToken& t, Vec3& p);
// A number: real, integer or text in the current units.
bool RealOf(const CommandToken& t, double& v);
// An angle in radians: numbers are degrees, text is in the current angle
// units.
bool AngleOf(const CommandToken& t, double& radians);
std::vector<std::wstring> SplitNames(const std::wstring& list);
std::wstring Num(double v);

int CmdLayer(Prompter& p);
int CmdInsert(Prompter& p);
int CmdBhatch(Prompter& p);
int CmdUndo(Prompter& p);
int CmdU(Prompter& p);
int CmdUcs(Prompter& p);
int CmdSave(Prompter& p);
int CmdSaveAs(Prompter& p);

}  // namespace cad
