/*
 * Drives dialogs from a text script. ReadScriptLine yields file lines, and the callback from
 * Source skips blank and # lines, then hands each line to RunLine. RunLine runs !dialog actions,
 * queues !box answers and advances the clock with !clock. lineNo_ is shared by both, so reports
 * name the script line. WriteDialogSnapshots separately installs an observer that saves a numbered
 * PNG whenever a dialog opens or closes.
 */
#include "win/dialog_script.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <cwchar>
#include <cwctype>

#include "win/codepage.h"
#include "win/dialog_driver.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/textcase.h"

namespace win {
namespace {

void Report(int lineNo, const std::wstring& what) {
  CommandLineWrite(L"\nline " + std::to_wstring(lineNo) + L": " + what + L"; the line was skipped\n");
}

// Whether the line is the directive "!verb" (any case); *rest receives the
// text after it without surrounding blanks.
bool Directive(const std::wstring& line, const wchar_t* verb, std::wstring* rest) {
  // The verb must be followed by a blank or by the end of the line, so "!dialogs" is no match
  // while a bare "!dialog" matches with an empty rest. Example: "!Clock  250 " gives rest "250".
  std::wstring head = std::wstring(L"!") + verb;
  if (!win::StartsWithNoCase(line, head)) return false;
  if (line.size() > head.size() && line[head.size()] != L' ' && line[head.size()] != L'\t') return false;
  size_t start = line.find_first_not_of(L" \t", head.size());
  *rest = start == std::wstring::npos ? std::wstring() : line.substr(start);
  while (!rest->empty() && (rest->back() == L' ' || rest->back() == L'\t')) rest->pop_back();
  return true;
}

// Keeps only ASCII letters, digits, '_' and '-': "ABOUT BOX" becomes "ABOUTBOX", and a name with
// none of these becomes "dialog".
std::string SnapshotName(const std::wstring& templateName) {
  std::string out;
  for (wchar_t c : templateName) {
    bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
                 c == L'-';
    if (plain) out += static_cast<char>(c);
  }
  return out.empty() ? "dialog" : out;
}

}  // namespace

bool WriteDialogSnapshots(const std::string& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    *error = "cannot make the folder " + dir + (ec ? ": " + ec.message() : "");
    return false;
  }
  // count lives in the mutable lambda and numbers every event, giving paths such as
  // dir/001-ABOUT-open.png. A failed snapshot is only reported on stderr and does not stop the
  // run.
  SetDialogObserver([dir, count = 0](HWND dialog, DialogEvent event) mutable {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", ++count);
    std::string path = dir + "/" + number + "-" + SnapshotName(DialogTemplateName(dialog)) +
                       (event == DialogEvent::Opened ? "-open" : "-close") + ".png";
    std::wstring why;
    if (!SnapshotDialog(dialog, path, &why))
      std::cerr << "cannot write the snapshot " << path << ": " << WideToUtf8(why) << "\n";
  });
  return true;
}

bool DialogScriptReader::RunLine(const std::string& utf8) {
  std::wstring line = Utf8ToWide(utf8);
  std::wstring rest;
  if (Directive(line, L"dialog", &rest)) {
    std::wstring error;
    if (rest.empty() || !RunDialogAction(rest, &error)) {
      Report(lineNo_, rest.empty() ? L"!dialog needs an action" : error);
      return false;
    }
    return true;
  }
  if (Directive(line, L"box", &rest)) {
    int answer = 0;
    if (!MessageBoxAnswerFromName(rest, &answer)) {
      Report(lineNo_, L"!box needs ok, cancel, yes, no, abort, retry, ignore or a number");
      return false;
    }
    QueueMessageBoxAnswer(answer);
    return true;
  }
  if (Directive(line, L"clock", &rest)) {
    wchar_t* end = nullptr;
    unsigned long long ms = std::wcstoull(rest.c_str(), &end, 10);
    // Trailing text is rejected through *end, and values are capped at 86400000 ms, which is one
    // day.
    if (rest.empty() || *end != L'\0' || ms > 86400000ull) {
      Report(lineNo_, L"!clock needs a whole number of milliseconds");
      return false;
    }
    AdvanceClock(ms);
    return true;
  }
  Report(lineNo_, L"not a dialog input: " + line);
  return false;
}

DialogInputSource DialogScriptReader::Source() {
  // Reads lines until one that is not a box answer has been run, whether or not it succeeded, and
  // returns true. isBox is taken before RunLine, so a call consumes any queued box answers
  // together with the next step. Returns false once the input ends.
  return [this](HWND) {
    std::string line;
    while (next_(&line)) {
      ++lineNo_;
      size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      line.erase(0, first);
      // A box answer only waits for its box; the dialog still needs a step.
      std::wstring rest;
      bool isBox = Directive(Utf8ToWide(line), L"box", &rest);
      RunLine(line);
      if (!isBox) return true;
    }
    return false;
  };
}

// Returns true whenever a character was read, so an empty line does not end the script, and a last
// line without a newline is still returned. A trailing CR is dropped, and a UTF-8 BOM is removed
// from the start of any line.
bool ReadScriptLine(std::FILE* file, std::string* line) {
  line->clear();
  int c;
  bool any = false;
  static const char kBom[] = "\xEF\xBB\xBF";
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (line->compare(0, 3, kBom) == 0) line->erase(0, 3);
  return any;
}

}  // namespace win
