// SPDX-License-Identifier: MIT
// The main window as it is built and shown: size, placement, font, the
// controls in their order with their ids, texts and places, the initial
// state, the separator items, the button row and the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "display_dpi.hpp"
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

// The dpi the window is expected at: ACQ_TEST_DPI when the run sets it
// (the Wine prefix's LogPixels), the design's otherwise.
int ExpectedDpi() {
  const char* dpi = std::getenv("ACQ_TEST_DPI");
  return dpi != nullptr && *dpi != '\0' ? std::atoi(dpi) : form::kDesignDpi;
}

// The control's place and size as the form gives them, at `dpi`.
form::Rect Designed(Control control, int dpi) { return form::Scaled(form::RectInWindow(control), dpi); }

bool IsButtonRow(Control control) {
  return std::find(form::kButtonRow.begin(), form::kButtonRow.end(), control) != form::kButtonRow.end();
}

TEST(MainWindow, SizePlacementFrameAndFont) {
  WindowApp app;
  // The design's size at the display's dpi.
  const int dpi = app.window().dpi();
  EXPECT_EQ(dpi, ExpectedDpi());
  RECT client;
  GetClientRect(app.handle(), &client);
  EXPECT_EQ(client.right, form::Scaled(form::kClientWidth, dpi));
  EXPECT_EQ(client.bottom, form::Scaled(form::kClientHeight, dpi));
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

  // Bold Arial, characters 12 pixels high at 96 dpi: the window and every
  // control.
  std::vector<HWND> windows{app.handle()};
  for (const form::ControlEntry& entry : form::kControls) {
    windows.push_back(app.Control(entry.control));
  }
  for (HWND window : windows) {
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)),
                           sizeof(font), &font))
        << ClassOf(window);
    EXPECT_EQ(font.lfHeight, -form::Scaled(12, dpi));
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
  const int dpi = app.window().dpi();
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
    const form::Rect expected = Designed(entry.control, dpi);
    EXPECT_EQ(rect.left, expected.left);
    if (IsButtonRow(entry.control)) {
      // Whether the system reported a size at the first showing is its own
      // matter: the stored top, or the row's rule.
      const RECT frame = ScreenRect(app.handle());
      EXPECT_TRUE(rect.top == expected.top || rect.top == form::ButtonRowTop(frame.bottom - frame.top, dpi))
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
    const form::Rect rect = Designed(control, dpi);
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

// The edit box is a single-line edit control: a text pasted into it keeps its
// first line, so that no line break goes into the separator.
TEST(MainWindow, EditBoxTakesThePastedTextsFirstLineOnly) {
  WindowApp app;
  HWND edit = app.Control(Control::kOtherSeparatorEdit);
  EXPECT_EQ(GetWindowLongPtrA(edit, GWL_STYLE) & ES_MULTILINE, 0);
  app.Click(Control::kOtherItem);
  app.PumpFor(30);
  for (const auto& [pasted, text] : {std::pair<std::string, std::string>{"a\r\nb\r\n", "xay"},
                                     {"\xE9\nb", "x\xE9y"},
                                     {"a b", "xa by"}}) {
    SetWindowTextA(edit, "xy");
    SendMessageA(edit, EM_SETSEL, 1, 1);
    ASSERT_TRUE(OpenClipboard(app.handle()));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
    std::memcpy(GlobalLock(memory), pasted.c_str(), pasted.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(app.window().SpecialText(), text) << pasted;
  }
}

TEST(MainWindow, ButtonRowFollowsTheReportedHeight) {
  WindowApp app;
  // Minimized and restored: the system reports the window's size again.
  ShowWindow(app.handle(), SW_MINIMIZE);
  app.PumpFor(30);
  ShowWindow(app.handle(), SW_RESTORE);
  app.PumpFor(30);
  const RECT frame = ScreenRect(app.handle());
  const int dpi = app.window().dpi();
  for (Control button : form::kButtonRow) {
    const RECT rect = ClientRectOf(app.Control(button), app.handle());
    EXPECT_EQ(rect.top, (frame.bottom - frame.top) - form::Scaled(74, dpi));
    EXPECT_EQ(rect.left, Designed(button, dpi).left);
  }
}

// Every control where the design puts it at `dpi`, none overlapping another
// but as designed, and every caption within its control in the window's font.
// `row_apart`: the button row's places are checked apart (a dpi change
// that the test makes up has no frame of that dpi for the row's rule).
void ExpectLaidOutAt(WindowApp& app, int dpi, bool row_apart = false) {
  RECT client;
  GetClientRect(app.handle(), &client);
  EXPECT_EQ(client.right, form::Scaled(form::kClientWidth, dpi));
  EXPECT_EQ(client.bottom, form::Scaled(form::kClientHeight, dpi));
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(app.handle(), WM_GETFONT, 0, 0));
  LOGFONTA style{};
  GetObjectA(font, sizeof(style), &style);
  EXPECT_EQ(style.lfHeight, -form::Scaled(12, dpi));
  HDC dc = GetDC(app.handle());
  HGDIOBJ old = SelectObject(dc, font);
  const auto overlap = [](const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
  };
  for (const form::ControlEntry& a : form::kControls) {
    SCOPED_TRACE(a.name);
    HWND control = app.Control(a.control);
    const RECT rect = ClientRectOf(control, app.handle());
    const form::Rect expected = Designed(a.control, dpi);
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.right - rect.left, expected.width);
    EXPECT_LE(rect.right, client.right);
    EXPECT_LE(rect.bottom, client.bottom);
    for (const form::ControlEntry& b : form::kControls) {
      const form::Rect da = form::RectInWindow(a.control);
      const form::Rect db = form::RectInWindow(b.control);
      const bool designed = overlap(RECT{da.left, da.top, da.left + da.width, da.top + da.height},
                                    RECT{db.left, db.top, db.left + db.width, db.top + db.height});
      if (!designed && !(row_apart && (IsButtonRow(a.control) || IsButtonRow(b.control)))) {
        EXPECT_FALSE(overlap(rect, ClientRectOf(app.Control(b.control), app.handle()))) << b.name;
      }
    }
    // The caption's text, and the mark of a check box or an item beside it
    // (a gap of 4 design pixels), or the frame's indent of a group.
    std::string text;
    for (const char* c = a.caption; *c != '\0'; ++c) {
      if (*c != '&') text += *c;
    }
    if (text.empty()) {
      continue;
    }
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    int needed = extent.cx;
    switch (a.kind) {
      case form::ControlKind::kCheckBox:
      case form::ControlKind::kRadioButton:
        needed += win32::MetricAt(SM_CXMENUCHECK, dpi) + form::Scaled(4, dpi);
        break;
      case form::ControlKind::kPushButton:
      case form::ControlKind::kGroupBox:
        needed += 2 * form::Scaled(8, dpi);
        break;
      default:
        break;
    }
    EXPECT_LE(needed, rect.right - rect.left);
    EXPECT_LE(extent.cy, rect.bottom - rect.top);
  }
  SelectObject(dc, old);
  ReleaseDC(app.handle(), dc);
}

TEST(MainWindow, LaidOutAtTheDisplaysDpi) {
  WindowApp app;
  ExpectLaidOutAt(app, ExpectedDpi());
}

TEST(MainWindow, LaidOutAgainWhenTheDpiChanges) {
  // Moved to a monitor of another scale: the system sends WM_DPICHANGED
  // with the new dpi and a place; the window takes both, and its button row
  // follows the new height.
  WindowApp app;
  const int first = app.window().dpi();
  for (int dpi : {192, 144, first}) {
    SCOPED_TRACE(dpi);
    const RECT before = ScreenRect(app.handle());
    RECT suggested{before.left + 10, before.top + 20, before.left + 10 + 800, before.top + 20 + 500};
    SendMessageA(app.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    app.PumpFor(30);
    EXPECT_EQ(app.window().dpi(), dpi);
    const RECT frame = ScreenRect(app.handle());
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    ExpectLaidOutAt(app, dpi, true);
    for (Control button : form::kButtonRow) {
      EXPECT_EQ(ClientRectOf(app.Control(button), app.handle()).top,
                form::ButtonRowTop(frame.bottom - frame.top, dpi));
    }
  }
}

// The client area of a control as it draws it.
std::vector<std::uint32_t> Drawn(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  return DrawnPixels(client.right, client.bottom, [&](HDC dc) {
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  });
}

TEST(MainWindow, ProgressBarShowsEveryPositionsLook) {
  // Only the positions that change what the bar shows reach it; at every
  // position it shows what a bar given that position shows, and whoever
  // reads its position reads the last one the window was given.
  WindowApp app;
  win32::MainWindow& window = app.window();
  HWND bar = app.Control(Control::kProgressBar);
  window.SetProgressVisible(true);
  window.SetProgressMax(8000);
  const RECT place = ClientRectOf(bar, app.handle());
  HWND reference = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top,
                                   app.handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(reference, PBM_SETRANGE32, 0, 8000);
  for (int n = 1; n <= 8000; ++n) {
    window.SetProgressPosition(n);
    SendMessageA(reference, PBM_SETPOS, static_cast<WPARAM>(n), 0);
    ASSERT_TRUE(Drawn(bar) == Drawn(reference)) << n;
    if (n % 500 == 7) {
      EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), n);  // read: given at once
    }
  }
  DestroyWindow(reference);
  window.SetProgressPosition(0);
  window.SetProgressVisible(false);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
}

TEST(MainWindow, SettingsChangeReadsTheDecimalSeparatorAgain) {
  WindowApp app;
  SetDecimalSeparator('#');
  SendMessageA(app.handle(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(DecimalSeparator(), SystemDecimalSeparator());
}

}  // namespace
}  // namespace acq::test
