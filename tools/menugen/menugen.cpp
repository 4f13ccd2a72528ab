// menugen: writes the menu file of the product's menu group from its
// command file, so that the menu lists exactly the command window's items.
//
//   menugen COMMANDFILE.json OUT.MNU
//
// The command file is read as UTF-8 (the readable source in product/); the
// menu file is written in code page 949:
//
//   ***MENUGROUP=QIXWYN
//   ***POP1
//   **QIXWYN
//   [QIXWYN]
//   [<Korean title> (<English title>)]^C^C<cmd>     one line per item
//   [--]
//   [작도옵션 (Basic Setting)]^C^C<header cmd>OPT   the option items
//   [도면옵션 (Layer Setting)]^C^C<header cmd>OPTL
//   [--]
//   [명령창 (Command Window)]^C^C<header cmd>      the toggle command
//
// The group and its menu are always named QIXWYN: the command window looks
// for that name.
#include <json/json.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "win/codepage.h"
#include "win/path.h"
#include "win/whole_file.h"

namespace {

int Fail(const std::string& why) {
  std::cerr << "menugen: " << why << "\n";
  return 1;
}

// A menu label holds no brackets or line breaks.
bool Plain(const std::string& s) { return s.find_first_of("[]\r\n") == std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: menugen COMMANDFILE.json OUT.MNU");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::ostringstream text;
  text << in.rdbuf();
  Json::Value root;
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::string errors;
  std::istringstream source(text.str());
  if (!Json::parseFromStream(builder, source, &root, &errors) || !root.isObject())
    return Fail(std::string(argv[1]) + ": " + errors);
  const Json::Value& main = root["main"];
  const Json::Value& items = root["commands"];
  if (!main.isObject() || !main["cmd"].isString() || !items.isArray())
    return Fail(std::string(argv[1]) + ": needs \"main\" with \"cmd\" and a \"commands\" array");
  const std::string cmd = main["cmd"].asString();

  std::string out =
      "// The QIXWYN menu group: written by menugen from the command file.\n"
      "***MENUGROUP=QIXWYN\n***POP1\n**QIXWYN\n[QIXWYN]\n";
  auto line = [&](const std::string& korean, const std::string& english, const std::string& command) {
    if (!Plain(korean) || !Plain(english)) return false;
    out += "[" + korean + " (" + english + ")]^C^C" + command + "\n";
    return true;
  };
  for (const Json::Value& item : items) {
    const Json::Value& title = item["title"];
    if (!item["cmd"].isString() || !title.isArray() || title.size() < 2 || !title[0].isString() ||
        !title[1].isString())
      return Fail(std::string(argv[1]) + ": every command needs \"cmd\" and two titles");
    if (!line(title[0].asString(), title[1].asString(), item["cmd"].asString()))
      return Fail("a title holds a bracket or a line break");
  }
  out += "[--]\n";
  line("작도옵션", "Basic Setting", cmd + "OPT");
  line("도면옵션", "Layer Setting", cmd + "OPTL");
  out += "[--]\n";
  line("명령창", "Command Window", cmd);

  bool ok = false;
  std::string bytes = win::Utf8ToCp949(out, &ok);
  if (!ok) return Fail("a text has no code page 949 form");
  std::string error;
  if (!win::WriteFileWhole(argv[2], bytes, win::FileMode::Created(), &error)) return Fail(error);
  return 0;
}
