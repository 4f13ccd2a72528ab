// Test support: the ezdxf checker (tests/support/check_dxf.py) on a saved
// drawing.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace qwtest {

// Loads and audits a DXF file with ezdxf and compares it with expectations
// (JSON, "{}" for none; see check_dxf.py). Answers the checker's report (a
// JSON line, or what went wrong) and sets *ok when the file loads, audits
// without errors or repairs and matches.
inline std::string CheckDxf(const std::filesystem::path& dxf, const std::string& expectJson, bool* ok) {
  const std::filesystem::path expect = dxf.string() + ".expect.json";
  const std::filesystem::path report = dxf.string() + ".check.txt";
  std::ofstream(expect, std::ios::binary) << expectJson;
  const std::string cmd = std::string("/usr/bin/python3 '") + QW_SOURCE_DIR + "/tests/support/check_dxf.py' '" +
                          dxf.string() + "' '" + expect.string() + "' > '" + report.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::string out = ReadFile(report);
  std::error_code ec;
  std::filesystem::remove(expect, ec);
  std::filesystem::remove(report, ec);
  *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

// The first lines of a reader script that audits as the checker does:
// after them, `audit_problems(doc)` lists what ezdxf's audit found wrong
// with a document, errors and repairs alike.
inline std::string DxfReaderPreamble() {
  return std::string("import sys, ezdxf\nsys.dont_write_bytecode = True\nsys.path.insert(0, '") + QW_SOURCE_DIR +
         "/tests/support')\nfrom check_dxf import audit_problems\n";
}

// The checker with no expectations: "" when the file loads and audits
// clean, else the checker's report.
inline std::string AuditDxf(const std::filesystem::path& dxf) {
  bool ok = false;
  std::string report = CheckDxf(dxf, "{}", &ok);
  return ok ? std::string() : report;
}

}  // namespace qwtest
