/*
 * Checks IsOpenableLink against a table of links, each run as its own parameterized case. Every
 * LinkCase pairs a link with the expected answer, and its name labels the case both in the
 * generated test name and in failure output. The table accepts only http or https links, in either
 * letter case, with a host after two slashes. It refuses other schemes, empty hosts, spaces and
 * control characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/weblink.h"

namespace {

// The links the command window's web-site item and the ticker hand to the
// shell.
struct LinkCase {
  // Becomes the generated test's suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::wstring link;
  bool opens;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class OpenableLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OpenableLink, Answers) { EXPECT_EQ(IsOpenableLink(GetParam().link), GetParam().opens); }

// Through the naming lambda, each case becomes Links/OpenableLink.Answers/<name>, for example
// Links/OpenableLink.Answers/KoreanHost.
INSTANTIATE_TEST_SUITE_P(
    Links, OpenableLink,
    ::testing::Values(LinkCase{"Http", L"http://example.com", true},
                      LinkCase{"HttpsUpperCaseWithQuery", L"HTTPS://example.com/path?q=1&r=2", true},
                      LinkCase{"HttpsHostOnly", L"https://a.example", true},
                      LinkCase{"KoreanHost", L"https://부품.kr/", true},
                      LinkCase{"UserAndHost", L"http://user@a.example/", true},
                      LinkCase{"NoHost", L"https://", false}, LinkCase{"EmptyHostThenPath", L"http:///etc/passwd", false},
                      LinkCase{"ThreeSlashes", L"https:///a", false}, LinkCase{"NoSlashes", L"http:example.com", false},
                      LinkCase{"File", L"file:///etc/passwd", false}, LinkCase{"Script", L"javascript:alert(1)", false},
                      LinkCase{"Mail", L"mailto:a@b", false}, LinkCase{"Program", L"calc.exe", false},
                      LinkCase{"Share", L"\\\\server\\share", false}, LinkCase{"Ftp", L"ftp://example.com", false},
                      LinkCase{"LeadingSpace", L" http://example.com", false},
                      LinkCase{"SpaceInHost", L"https://a b.example/", false},
                      LinkCase{"UserWithoutHost", L"http://@evil.example", false},
                      LinkCase{"PortWithoutHost", L"http://:80", false},
                      LinkCase{"QueryWithoutHost", L"http://?q", false},
                      LinkCase{"FragmentWithoutHost", L"http://#top", false},
                      LinkCase{"LineBreak", L"http://example.com/\nrm -rf", false},
                      LinkCase{"Delete", L"http://example.com/\x7f", false},
                      LinkCase{"C1Control", L"http://example.com/\x85", false}, LinkCase{"Empty", L"", false}),
    [](const ::testing::TestParamInfo<LinkCase>& i) { return i.param.name; });

}  // namespace
