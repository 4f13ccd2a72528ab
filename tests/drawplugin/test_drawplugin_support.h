// A machine root of the tests' own (the size-table tests' one):
// C:\Pardovane\2010\ is the install folder.
#pragma once
#include <fstream>
#include <string>

#include "../engine/test_dax_support.h"

namespace plugintest {

class MachineRoot : public daxtest::MachineRoot {
 public:
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Install() / name, std::ios::binary) << text;
  }
  // The pointer file and a command file whose header has these titles and code.
  void WriteCommandList(const std::string& title, const std::string& etitle, int code) const {
    Write("YIVCMDS.JSON", R"({"commands": "QWCMDS.JSON"})");
    Write("QWCMDS.JSON", R"({"main": {"cmd": "QIXWYN", "title": ")" + title + R"(", "etitle": ")" +
                             etitle + R"(", "code": )" + std::to_string(code) + "}}");
  }
};

}  // namespace plugintest
