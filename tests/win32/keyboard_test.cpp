// SPDX-License-Identifier: MIT
// The main window's keyboard, typed through the system's input. The rules
// are the form's, tested whole in the unit tests (main_form_test); these rows
// prove that the system's keys reach them and that their actions are carried
// out: each key and modifier, each kind of action, from each kind of control,
// the edit box's own keys among them. Then what is the window's own: the Tab
// order with the edit box's text selected, the default button drawn, Enter
// after a click on "&A propos".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_driver.hpp"

namespace acq::test {
namespace {

using form::Control;

constexpr int kKeep = -1;

// What a key opened: nothing, the about box, the save dialog (a transfer
// started), or the window closed.
enum class Opens { kNothing, kAbout, kSave, kClosed };

struct KeyRow {
  const char* name;
  Control focus;  // before the keys
  int item;       // the selected item before, kKeep for the initial one
  std::vector<WORD> chord;
  Opens opens;
  Control focus_after;  // unused when the window closed
  int item_after;
  bool raw_after = false;
  bool two_channels_after = false;
};

void Prepare(WindowApp& app, Control focus, int item) {
  if (item != kKeep) {
    app.window().SelectItem(item);
  }
  SetFocus(app.Control(focus));
  app.PumpFor(20);
}

void TypeChord(WindowApp& app, const std::vector<WORD>& chord) {
  switch (chord.size()) {
    case 1:
      app.Type({chord[0]});
      break;
    case 2:
      app.Type({chord[0], chord[1]});
      break;
    default:
      FAIL() << "chords of one or two keys";
  }
}

constexpr Control kTransfer = Control::kTransferButton;
constexpr Control kQuit = Control::kQuitButton;
constexpr Control kAbout = Control::kAboutButton;
constexpr Control kRaw = Control::kRawBox;
constexpr Control kTwo = Control::kTwoChannelBox;
constexpr Control kEdit = Control::kOtherSeparatorEdit;
Control Item(int index) { return form::ItemControl(index); }

// clang-format off
const KeyRow kEnterRows[] = {
    KeyRow{"OnQuitter", kQuit, kKeep, {VK_RETURN}, Opens::kClosed, kQuit, 0},
    KeyRow{"OnAPropos", kAbout, kKeep, {VK_RETURN}, Opens::kAbout, kAbout, 0},
    KeyRow{"OnEditBox", kEdit, 4, {VK_RETURN}, Opens::kSave, kEdit, 4},
    KeyRow{"ShiftEnterClicksNothing", kAbout, kKeep, {VK_SHIFT, VK_RETURN}, Opens::kNothing, kAbout, 0}};

const KeyRow kAcceleratorRows[] = {
    KeyRow{"AltAInEditBoxIsAPropos", kEdit, 4, {VK_MENU, 'A'}, Opens::kAbout, kEdit, 4},
    KeyRow{"AInEditBoxIsText", kEdit, 4, {'A'}, Opens::kNothing, kEdit, 4},
    KeyRow{"AltBTogglesDonneesBrutes", kTransfer, kKeep, {VK_MENU, 'B'}, Opens::kNothing, kRaw, 0, true},
    KeyRow{"VSelectsVirgule", kTransfer, kKeep, {'V'}, Opens::kNothing, Item(1), 1},
    KeyRow{"AltPFromEditBox", kEdit, 4, {VK_MENU, 'P'}, Opens::kNothing, Item(2), 2},
    KeyRow{"AltF4Closes", kTransfer, kKeep, {VK_MENU, VK_F4}, Opens::kClosed, kTransfer, 0}};

const KeyRow kOtherKeyRows[] = {
    KeyRow{"DownSelectsNextItem", Item(0), kKeep, {VK_DOWN}, Opens::kNothing, Item(1), 1},
    KeyRow{"UpWrapsToAutre", Item(0), kKeep, {VK_UP}, Opens::kNothing, Item(4), 4},
    KeyRow{"RightOnPushButtonMovesOn", kTransfer, kKeep, {VK_RIGHT}, Opens::kNothing, kQuit, 0},
    KeyRow{"LeftInEditBoxMovesTheCaret", kEdit, 4, {VK_LEFT}, Opens::kNothing, kEdit, 4},
    KeyRow{"EscapeInEditBoxDoesNothing", kEdit, 4, {VK_ESCAPE}, Opens::kNothing, kEdit, 4},
    KeyRow{"SpaceTogglesCheckBox", kRaw, kKeep, {VK_SPACE}, Opens::kNothing, kRaw, 0, true}};
// clang-format on

// One row: a window as at start, prepared, the keys typed, what followed.
void CheckRow(const KeyRow& row) {
  SCOPED_TRACE(row.name);
  WindowApp app;
  Prepare(app, row.focus, row.item);
  DialogScript script;  // every dialog is noted as unexpected, and closed
  TypeChord(app, row.chord);
  app.PumpUntil([&] { return row.opens == Opens::kNothing || !script.unexpected.empty() || app.Closed(); },
                3000);
  app.PumpFor(50);

  std::vector<std::string> expected;
  if (row.opens == Opens::kAbout) {
    expected.push_back(win32::BoxLines(form::kAboutText));
  } else if (row.opens == Opens::kSave) {
    expected.push_back("save dialog");
  }
  EXPECT_EQ(script.unexpected, expected);
  EXPECT_EQ(app.Closed(), row.opens == Opens::kClosed);
  if (app.Closed()) {
    return;
  }
  EXPECT_EQ(app.Focus(), row.focus_after);
  EXPECT_EQ(app.window().SelectedItem(), row.item_after);
  EXPECT_EQ(IsWindowEnabled(app.Control(Control::kOtherSeparatorEdit)) != FALSE, row.item_after == 4);
  EXPECT_EQ(app.Checked(Control::kRawBox), row.raw_after);
  EXPECT_EQ(app.Checked(Control::kTwoChannelBox), row.two_channels_after);
}


TEST(Keyboard, EnterClicksTheButtonOfTheFocus) {
  for (const KeyRow& row : kEnterRows) {
    CheckRow(row);
  }
}

TEST(Keyboard, AcceleratorsGoToTheFirstControlInCreationOrder) {
  for (const KeyRow& row : kAcceleratorRows) {
    CheckRow(row);
  }
}

TEST(Keyboard, ArrowsEscapeAndSpace) {
  for (const KeyRow& row : kOtherKeyRows) {
    CheckRow(row);
  }
}

std::vector<Control> TabRound(WindowApp& app, bool forward, std::size_t count) {
  std::vector<Control> seen;
  for (std::size_t i = 0; i < count; ++i) {
    if (forward) {
      app.Type({VK_TAB});
    } else {
      app.Type({VK_SHIFT, VK_TAB});
    }
    seen.push_back(app.Focus());
  }
  return seen;
}

TEST(Keyboard, TabGoesRoundTheTabStopsInCreationOrder) {
  WindowApp app;
  EXPECT_EQ(TabRound(app, true, 6),
            (std::vector<Control>{kQuit, kAbout, kRaw, kTwo, Item(0), kTransfer}));
  EXPECT_EQ(TabRound(app, false, 6),
            (std::vector<Control>{Item(0), kTwo, kRaw, kAbout, kQuit, kTransfer}));

  // With "&Autre" selected, the edit box follows it, its text selected
  // whole when Tab brings the focus there.
  app.window().SelectItem(4);
  SetWindowTextA(app.Control(kEdit), "ab");
  EXPECT_EQ(TabRound(app, true, 7),
            (std::vector<Control>{kQuit, kAbout, kRaw, kTwo, Item(4), kEdit, kTransfer}));
  SendMessageA(app.Control(kEdit), EM_SETSEL, 1, 1);
  EXPECT_EQ(TabRound(app, false, 1), (std::vector<Control>{kEdit}));
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(app.Control(kEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 2u);
}

LONG_PTR ButtonType(WindowApp& app, Control button) {
  return GetWindowLongPtrA(app.Control(button), GWL_STYLE) & BS_TYPEMASK;
}

TEST(Keyboard, TheDefaultButtonIsTheOneEnterClicks) {
  WindowApp app;
  const struct {
    Control focus;
    Control drawn_default;
  } rows[] = {{kQuit, kQuit}, {kAbout, kAbout}, {kRaw, kTransfer}, {Item(0), kTransfer},
              {kTransfer, kTransfer}};
  for (const auto& row : rows) {
    SetFocus(app.Control(row.focus));
    app.PumpFor(20);
    for (Control button : {kTransfer, kQuit, kAbout}) {
      EXPECT_EQ(ButtonType(app, button), button == row.drawn_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
          << "focus " << static_cast<int>(row.focus) << ", button " << static_cast<int>(button);
    }
  }
}

TEST(Keyboard, EnterAfterAClickOnAProposShowsTheAboutTextAgain) {
  WindowApp app;
  DialogScript script;
  script.ThenBox().ThenBox();
  app.Click(kAbout);
  ASSERT_TRUE(app.PumpUntil([&] { return script.boxes.size() == 1; }));
  app.PumpFor(50);
  EXPECT_EQ(app.Focus(), kAbout);
  app.Type({VK_RETURN});
  ASSERT_TRUE(app.PumpUntil([&] { return script.Finished(); }, 3000));
  EXPECT_EQ(script.boxes[1].text, win32::BoxLines(form::kAboutText));
  EXPECT_TRUE(script.unexpected.empty());
}

}  // namespace
}  // namespace acq::test
