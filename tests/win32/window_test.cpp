// The main window as it is built and shown: size, placement, font, the
// controls in their order with their ids, texts and places, the initial
// state, the separator items, the button row and the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "output/decimal_separator.hpp"
#include "ui/form/keyboard.hpp"
#include "ui/form/screen_position.hpp"
#include "window_driver.hpp"

namespace acq::test {
namespace {

using form::Control;

RECT ClientRectOf(HWND control, HWND window) {
  RECT rect = ScreenRect(control);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool IsButtonRow(Control control) {
  return std::find(form::kButtonRow.begin(), form::kButtonRow.end(), control) != form::kButtonRow.end();
}

TEST(MainWindow, SizePlacementFrameAndFont) {
  WindowApp app;
  RECT client;
  GetClientRect(app.handle(), &client);
  EXPECT_EQ(client.right, form::kClientWidth);
  EXPECT_EQ(client.bottom, form::kClientHeight);
  EXPECT_EQ(TextOf(app.handle()), form::kWindowCaption);

  // Centred on the whole screen at its first showing.
  const RECT frame = ScreenRect(app.handle());
  const form::ScreenPosition centred = form::PositionOnScreen(
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), frame.right - frame.left,
      frame.bottom - frame.top, form::kCentredTopDivisor);
  EXPECT_EQ(frame.left, centred.left);
  EXPECT_EQ(frame.top, centred.top);

  // A fixed frame, the system menu and the minimize button only.
  const LONG_PTR style = GetWindowLongPtrA(app.handle(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(GetWindow(app.handle(), GW_OWNER) == nullptr);

  // Bold Arial, characters 12 pixels high: the window and every control.
  std::vector<HWND> windows{app.handle()};
  for (const form::ControlEntry& entry : form::kControls) {
    windows.push_back(app.Control(entry.control));
  }
  for (HWND window : windows) {
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)),
                           sizeof(font), &font))
        << ClassOf(window);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, "Arial");
  }
}

TEST(MainWindow, CannotBeResizedOrMaximized) {
  WindowApp app;
  const RECT before = ScreenRect(app.handle());
  SendMessageA(app.handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  app.PumpFor(30);
  EXPECT_FALSE(IsZoomed(app.handle()));
  const RECT after = ScreenRect(app.handle());
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  // Its edges are no sizing borders.
  const LRESULT hit =
      SendMessageA(app.handle(), WM_NCHITTEST, 0, MAKELPARAM(before.right - 1, (before.top + before.bottom) / 2));
  EXPECT_NE(hit, HTRIGHT);
}

TEST(MainWindow, ControlsInCreationOrderWithTheirIdsTextsAndPlaces) {
  WindowApp app;
  const char* const kClasses[] = {"Button", "Button", "Button", "msctls_progress32", "Button",
                                  "Button", "Button", "Button", "Button", "Button",
                                  "Button", "Button", "Edit"};
  for (const form::ControlEntry& entry : form::kControls) {
    SCOPED_TRACE(entry.name);
    HWND control = app.Control(entry.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), app.handle());  // the items are the group's siblings
    EXPECT_EQ(GetDlgCtrlID(control), entry.id);
    EXPECT_STRCASEEQ(ClassOf(control).c_str(), kClasses[static_cast<int>(entry.control)]);
    EXPECT_EQ(TextOf(control), entry.caption);
    const RECT rect = ClientRectOf(control, app.handle());
    const form::Rect expected = form::RectInWindow(entry.control);
    EXPECT_EQ(rect.left, expected.left);
    if (IsButtonRow(entry.control)) {
      // Whether the system reported a size at the first showing is its own
      // matter: the stored top, or the row's rule.
      const RECT frame = ScreenRect(app.handle());
      EXPECT_TRUE(rect.top == expected.top || rect.top == form::ButtonRowTop(frame.bottom - frame.top))
          << rect.top;
    } else {
      EXPECT_EQ(rect.top, expected.top);
    }
    EXPECT_EQ(rect.right - rect.left, expected.width);
    if (entry.kind != form::ControlKind::kEditBox) {  // which sets its height from its font
      EXPECT_EQ(rect.bottom - rect.top, expected.height);
    }
  }

  // A control created later lies above the ones before it.
  std::vector<HWND> top_down;
  for (HWND child = GetWindow(app.handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    top_down.push_back(child);
  }
  ASSERT_EQ(top_down.size(), form::kControlCount);
  for (std::size_t i = 0; i < form::kControlCount; ++i) {
    EXPECT_EQ(top_down[form::kControlCount - 1 - i], app.Control(form::kControls[i].control)) << i;
  }
  auto at = [&](Control control) {
    const form::Rect rect = form::RectInWindow(control);
    return ChildWindowFromPointEx(app.handle(), POINT{rect.left + rect.width / 2, rect.top + rect.height / 2},
                                  CWP_ALL);
  };
  EXPECT_EQ(at(Control::kOtherSeparatorEdit), app.Control(Control::kOtherSeparatorEdit));
  EXPECT_EQ(at(Control::kSemicolonItem), app.Control(Control::kSemicolonItem));
}

TEST(MainWindow, InitialState) {
  WindowApp app;
  EXPECT_TRUE(IsWindowVisible(app.handle()));
  EXPECT_EQ(GetActiveWindow(), app.handle());
  EXPECT_EQ(app.Focus(), Control::kTransferButton);
  EXPECT_EQ(app.window().SelectedItem(), form::kInitialItem);
  for (int item = 0; item < form::kItemCount; ++item) {
    EXPECT_EQ(app.Checked(form::ItemControl(item)), item == form::kInitialItem) << item;
  }
  EXPECT_FALSE(app.Checked(Control::kRawBox));
  EXPECT_FALSE(app.Checked(Control::kTwoChannelBox));
  HWND edit = app.Control(Control::kOtherSeparatorEdit);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_EQ(TextOf(edit), "");
  HWND progress = app.Control(Control::kProgressBar);
  EXPECT_FALSE(IsWindowVisible(progress));
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, TRUE, 0), form::kProgressMinimum);
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, FALSE, 0), form::kProgressMaximum);
  EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 0);
  // "&Transfert" is drawn as the default button.
  EXPECT_EQ(GetWindowLongPtrA(app.Control(Control::kTransferButton), GWL_STYLE) & BS_TYPEMASK,
            BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongPtrA(app.Control(Control::kQuitButton), GWL_STYLE) & BS_TYPEMASK,
            BS_PUSHBUTTON);
  EXPECT_EQ(app.window().save_dialog().file_name, "");
}

TEST(MainWindow, OtherItemEnablesTheEditBoxWhichKeepsItsText) {
  WindowApp app;
  HWND edit = app.Control(Control::kOtherSeparatorEdit);
  app.Click(Control::kOtherItem);
  app.PumpFor(30);
  EXPECT_EQ(app.window().SelectedItem(), 4);
  EXPECT_TRUE(IsWindowEnabled(edit));
  SetWindowTextA(edit, "#");
  app.Click(Control::kCommaItem);
  app.PumpFor(30);
  EXPECT_EQ(app.window().SelectedItem(), 1);
  EXPECT_FALSE(app.Checked(Control::kOtherItem));
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_EQ(TextOf(edit), "#");
  app.Click(Control::kOtherItem);
  app.PumpFor(30);
  EXPECT_TRUE(IsWindowEnabled(edit));
  EXPECT_EQ(app.window().SpecialText(), "#");

  // A click on the item already selected changes nothing: the edit box,
  // disabled behind the window's back, stays so.
  EnableWindow(edit, FALSE);
  app.Click(Control::kOtherItem);
  app.PumpFor(30);
  EXPECT_FALSE(IsWindowEnabled(edit));
}

TEST(MainWindow, ButtonRowFollowsTheReportedHeight) {
  WindowApp app;
  // Minimized and restored: the system reports the window's size again.
  ShowWindow(app.handle(), SW_MINIMIZE);
  app.PumpFor(30);
  ShowWindow(app.handle(), SW_RESTORE);
  app.PumpFor(30);
  const RECT frame = ScreenRect(app.handle());
  for (Control button : form::kButtonRow) {
    const RECT rect = ClientRectOf(app.Control(button), app.handle());
    EXPECT_EQ(rect.top, (frame.bottom - frame.top) - 74);
    EXPECT_EQ(rect.left, form::RectInWindow(button).left);
  }
}

TEST(MainWindow, SettingsChangeReadsTheDecimalSeparatorAgain) {
  WindowApp app;
  SetDecimalSeparator('#');
  SendMessageA(app.handle(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(DecimalSeparator(), SystemDecimalSeparator());
}

}  // namespace
}  // namespace acq::test
