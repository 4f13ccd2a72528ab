#pragma once
// Parametrised cases named by what they are. A table of cases whose rows
// have a `name` instantiates with qwtest::CaseName as its name generator,
// and its row type gets a PrintTo that writes the same name, so a case
// shows by its name in the test list and in a failure, never as the bytes
// of its row.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qwtest {

// The text as a test name: every character other than a letter or digit
// becomes '_'.
inline std::string CaseIdentifier(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

// The name generator of a table whose rows have a `name`.
struct CaseName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return CaseIdentifier(info.param.name);
  }
};

}  // namespace qwtest
