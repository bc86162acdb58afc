// SPDX-License-Identifier: MIT
// The hint of "&Transfert": after the pointer has rested on the button for
// 500 ms, "Début du transfert" just below it, gone after 2500 ms, when the
// pointer leaves, or at a key.

#include <gtest/gtest.h>

#include "window_driver.hpp"

namespace acq::test {
namespace {

using form::Control;

class Hint : public testing::Test {
 protected:
  POINT OnButton() {
    const RECT button = ScreenRect(app.Control(Control::kTransferButton));
    return {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  }
  bool Shown() { return IsWindowVisible(app.window().hint_window()) != FALSE; }
  // The time until the hint shows (or hides), in ms; -1 past `limit_ms`.
  long Until(bool shown, DWORD limit_ms) {
    const DWORD start = GetTickCount();
    if (!app.PumpUntil([&] { return Shown() == shown; }, limit_ms)) {
      return -1;
    }
    return static_cast<long>(GetTickCount() - start);
  }

  WindowApp app;
};

TEST_F(Hint, ShowsBelowTheButtonAfterADelayForAWhile) {
  MovePointer(OnButton());
  const long shown_after = Until(true, 3000);
  ASSERT_GE(shown_after, 0) << "no hint";
  EXPECT_GE(shown_after, 400);  // not before the delay
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  char text[80] = "";
  tool.lpszText = text;
  ASSERT_TRUE(SendMessageA(app.window().hint_window(), TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_STREQ(text, form::kHintText);
  EXPECT_EQ(ScreenRect(app.window().hint_window()).top, ScreenRect(app.Control(Control::kTransferButton)).bottom);

  const long hidden_after = Until(false, 6000);
  ASSERT_GE(hidden_after, 0) << "the hint stays";
  EXPECT_GE(hidden_after, 2000);
}

TEST_F(Hint, GoesAtAKeyOrWhenThePointerLeaves) {
  MovePointer(OnButton());
  ASSERT_GE(Until(true, 3000), 0);
  app.Type({VK_SHIFT});
  EXPECT_FALSE(Shown());

  MovePointer({0, 0});
  app.PumpFor(50);
  MovePointer(OnButton());
  ASSERT_GE(Until(true, 3000), 0);
  MovePointer(POINT{OnButton().x, ScreenRect(app.Control(Control::kRawBox)).top + 2});
  EXPECT_GE(Until(false, 1000), 0);
}

}  // namespace
}  // namespace acq::test
