// Finding the command window and asking it for the draw-option dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drawsettings.h"
#include "win/window_host.h"

namespace {

// A top-level window that answers the code query with `code` (when the
// query carries the guard values) and the options request with `answer`.
struct FakeWindow {
  FakeWindow(std::wstring c, int queryAnswer, int requestAnswer = 1)
      : caption(std::move(c)), code(queryAnswer), answer(requestAnswer) {}
  FakeWindow(const FakeWindow&) = delete;

  std::wstring caption;
  int code = 0;
  int answer = 1;
  int queries = 0;
  std::vector<LPARAM> requests;
  HWND hwnd = nullptr;

  void Create() {
    win::WindowSpec spec;
    spec.text = caption;
    spec.rect = {0, 0, 100, 100};
    spec.proc = [this](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == WM_CMDWINDOW_QUERYCODE) {
        ++queries;
        return IsCmdWindowQueryGuarded(l) && w == kCmdWindowQueryWParam ? code : 0;
      }
      if (msg == WM_CMDWINDOW_SHOWOPTIONS) {
        requests.push_back(l);
        return answer;
      }
      return DefWindowProcW(h, msg, w, l);
    };
    hwnd = win::CreateWindowObject(spec);
    ASSERT_NE(hwnd, nullptr);
  }
};

class OptionsRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandWindow = nullptr;
    AppTitles[0] = L"부품 창";
    AppTitles[1] = L"Parts Window";
    AppCode = 7;
  }
  void TearDown() override {
    win::DestroyAllWindows();
    CommandWindow = nullptr;
    AppTitles[0].clear();
    AppTitles[1].clear();
    AppCode = 0;
  }
};

TEST_F(OptionsRequest, PicksTheTitledWindowThatAnswersTheCode) {
  FakeWindow other{L"Notepad", 7};
  FakeWindow wrong{L"부품 창 - 1", 0};
  FakeWindow right{L"[Parts Window]", 7, 1};
  for (FakeWindow* w : {&other, &wrong, &right}) w->Create();

  EXPECT_EQ(RequestOptionsDialog(), 1);
  EXPECT_EQ(CommandWindow, right.hwnd);
  EXPECT_EQ(other.queries, 0);  // its caption holds no title
  EXPECT_EQ(wrong.queries, 1);
  EXPECT_EQ(right.requests, std::vector<LPARAM>{kShowDrawOptions});

  // Found once, asked directly afterwards.
  right.answer = 0;
  EXPECT_EQ(RequestOptionsDialog(), 0);
  EXPECT_EQ(right.queries, 1);
  EXPECT_EQ(wrong.queries, 1);
}

TEST_F(OptionsRequest, NoWindowAnsweringTheCodeGivesTwoAndASearchNextTime) {
  FakeWindow foreign{L"Parts Window", 8};
  foreign.Create();
  EXPECT_EQ(RequestOptionsDialog(), 2);
  EXPECT_EQ(CommandWindow, nullptr);
  EXPECT_TRUE(foreign.requests.empty());

  FakeWindow late{L"부품 창", 7};
  late.Create();
  EXPECT_TRUE(FindCommandWindow());
  EXPECT_EQ(CommandWindow, late.hwnd);
  EXPECT_EQ(foreign.queries, 2);
}

TEST_F(OptionsRequest, WithoutTitlesNoWindowIsEverPicked) {
  // A command file header that could not be read: empty titles and code 0.
  // A window ignoring the query answers 0 too, so no search may run.
  AppTitles[0].clear();
  AppTitles[1].clear();
  AppCode = 0;
  FakeWindow any{L"Anything", 0};
  any.Create();
  EXPECT_EQ(RequestOptionsDialog(), 2);
  EXPECT_EQ(any.queries, 0);

  // One title known: the other, empty one matches nothing.
  AppTitles[1] = L"Parts Window";
  EXPECT_EQ(RequestOptionsDialog(), 2);
  EXPECT_EQ(any.queries, 0);
}

TEST_F(OptionsRequest, ADestroyedCommandWindowAnswersZeroAndIsNotSearchedAgain) {
  FakeWindow first{L"Parts Window", 7};
  first.Create();
  ASSERT_TRUE(FindCommandWindow());
  DestroyWindow(first.hwnd);
  FakeWindow second{L"Parts Window", 7};
  second.Create();
  EXPECT_EQ(RequestOptionsDialog(), 0);
  EXPECT_EQ(second.queries, 0);
}

}  // namespace
