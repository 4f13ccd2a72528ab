// Prompting and answer parsing shared by the host commands.
#pragma once
#include <string>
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
  St Ask(const std::wstring& prompt, CommandToken& t);
  // Reports an answer in the wrong form. Answers true when the prompt should
  // ask again (interactive input); otherwise the command fails.
  bool Reject(const std::wstring& message);
  void Message(const std::wstring& text);

  // Result of a command that stopped at a prompt.
  int Stopped(St st);
  // The failure result after Reject answered false.
  int Failed() { return RTERROR; }

 private:
  CommandInput& in_;
  DbImpl& db_;
};

bool IsEmpty(const CommandToken& t);
// Keyword matching: options are written with their abbreviation in capitals
// ("Make", "LOck", "draW"); an answer matches when it is a prefix of the
// option that holds the abbreviation. A leading "_" is ignored. Answers the
// index of the option, or -1.
int MatchKeyword(const CommandToken& t, const std::vector<std::wstring>& options);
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
