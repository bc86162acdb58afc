// SPDX-License-Identifier: MIT
// The program's boxes: caption, icon, text in lines, one "OK" that is the
// default, placement, owner, the other windows disabled and the cursor
// while one is open, and what comes back when it closes, however it closes.

#include <gtest/gtest.h>

#include <string>

#include "display_dpi.hpp"
#include "program_cursor.hpp"
#include "ui/form/display_scale.hpp"
#include "ui/form/screen_position.hpp"
#include "window_driver.hpp"

namespace acq::test {
namespace {

using form::Control;

// How a box is closed.
enum class CloseBy { kOk, kEnter, kEscape, kFrame };

struct BoxRow {
  const char* name;
  void (*show)(const std::string& text);
  const char* caption;
  win32::BoxIcon icon;
  CloseBy close_by;
};

void ShowException(const std::string& text) { ShowExceptionBox(std::runtime_error(text)); }

// clang-format off
const BoxRow kBoxRows[] = {
    BoxRow{"ErrorByOk", ShowErrorBox, "Erreur", win32::BoxIcon::kStop, CloseBy::kOk},
    BoxRow{"InformationByEnter", ShowInformationBox, "Information", win32::BoxIcon::kInformation, CloseBy::kEnter},
    BoxRow{"NoticeByEscape", ShowNotice, "Nicolet 3091", win32::BoxIcon::kNone, CloseBy::kEscape},
    BoxRow{"ExceptionByFrame", ShowException, "Nicolet 3091", win32::BoxIcon::kStop, CloseBy::kFrame}};
// clang-format on

void CheckBox(const BoxRow& row) {
  SCOPED_TRACE(row.name);
  WindowApp app;
  SetFocus(app.Control(Control::kRawBox));
  app.window().SetWaitCursor(true);  // as during a transfer

  DialogScript script;
  bool main_enabled_meanwhile = true;
  script.Then([&](HWND box) {
    script.boxes.push_back(DescribeBox(box));
    main_enabled_meanwhile = IsWindowEnabled(app.handle()) != FALSE;
    switch (row.close_by) {
      case CloseBy::kOk:
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        break;
      case CloseBy::kEnter:
        Press({VK_RETURN});
        break;
      case CloseBy::kEscape:
        Press({VK_ESCAPE});
        break;
      case CloseBy::kFrame:
        PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    return true;
  });
  const std::string text = "Premi\xe8re ligne \rseconde ligne\r\ntroisi\xe8me ligne";
  row.show(text);  // returns once the box has been closed

  ASSERT_EQ(script.boxes.size(), 1u);
  const SeenBox& seen = script.boxes[0];
  EXPECT_EQ(seen.caption, row.caption);
  EXPECT_EQ(seen.icon, row.icon);
  EXPECT_EQ(seen.text, row.show == ShowException ? win32::BoxLines(text + ".") : win32::BoxLines(text));
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(seen.ok_is_default);
  EXPECT_EQ(seen.owner, app.handle());
  EXPECT_FALSE(main_enabled_meanwhile);
  EXPECT_FALSE(seen.wait_cursor);  // the arrow while it is open

  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const form::ScreenPosition centred = form::PositionOnScreen(
      screen_width, GetSystemMetrics(SM_CYSCREEN), seen.frame.right - seen.frame.left,
      seen.frame.bottom - seen.frame.top, form::kCentredTopDivisor);
  EXPECT_EQ(seen.frame.left, centred.left);
  EXPECT_EQ(seen.frame.top, centred.top);
  EXPECT_LE(seen.label.right - seen.label.left, screen_width / 2);
  // Laid out at the system's dpi: the icon and the button scaled from their
  // 32 and 75 x 25 pixels at 96 dpi.
  const int dpi = win32::SystemDpi();
  EXPECT_EQ(seen.icon_size, row.icon == win32::BoxIcon::kNone ? 0 : form::Scaled(32, dpi));
  EXPECT_EQ(seen.ok.right - seen.ok.left, form::Scaled(75, dpi));
  EXPECT_EQ(seen.ok.bottom - seen.ok.top, form::Scaled(25, dpi));

  // Afterwards: the window enabled and active again with its focus, and
  // the hourglass back.
  EXPECT_TRUE(IsWindowEnabled(app.handle()));
  EXPECT_EQ(GetActiveWindow(), app.handle());
  EXPECT_EQ(app.Focus(), Control::kRawBox);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  app.window().SetWaitCursor(false);
  EXPECT_TRUE(script.unexpected.empty());
}


TEST(Boxes, EachKindLooksAndBehavesAsItShould) {
  for (const BoxRow& row : kBoxRows) {
    CheckBox(row);
  }
}

TEST(Boxes, ALongTextWrapsAtHalfTheScreen) {
  WindowApp app;
  DialogScript script;
  script.ThenBox();
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "mot" + std::to_string(i) + " ";
  }
  ShowErrorBox(text);
  ASSERT_EQ(script.boxes.size(), 1u);
  const RECT label = script.boxes[0].label;
  EXPECT_LE(label.right - label.left, GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_GT(label.bottom - label.top, 2 * 10);  // more than one line
}

TEST(Boxes, AboutShowsThreeLines) {
  WindowApp app;
  DialogScript script;
  script.ThenBox();
  app.Click(Control::kAboutButton);
  ASSERT_TRUE(app.PumpUntil([&] { return script.Finished(); }));
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Information");
  EXPECT_EQ(script.boxes[0].text,
            "Programme de transfert depuis \r\nle Nicolet NIC 3091\r\nsous Win32 par GPIB");
}

}  // namespace
}  // namespace acq::test
