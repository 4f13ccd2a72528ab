// The edit and font controls, and the byte-path file reader the style
// reader uses.
#include <gtest/gtest.h>

#include <string>

#include "drawplugin/asciiio.h"
#include "test_drawplugin_support.h"

namespace {

TEST(AsciiIO, ReadAllATakesACodePage949Path) {
  plugintest::MachineRoot root;
  root.Write("글꼴.json", std::string("{\"a\":1}\0tail", 12));
  // "글꼴" in code page 949.
  const std::string folder = "C:\\Pardovane\\2010\\";
  EXPECT_EQ(CAsciiIO::ReadAllA(folder + "\xB1\xDB\xB2\xC3.JSON"), "{\"a\":1}");
  EXPECT_EQ(CAsciiIO::ReadAllA(folder + "missing.json"), "");
  EXPECT_EQ(CAsciiIO::ReadAllA(folder), "");
  EXPECT_EQ(CAsciiIO::ReadAllA(folder + "\xB1"), "");  // half a character
}

}  // namespace
