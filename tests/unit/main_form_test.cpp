// SPDX-License-Identifier: MIT
// The main window's rules that do not depend on the toolkit: what each key
// does with the focus and the selection where they are, the accelerators,
// and the geometry and placement that the front ends are given.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "ui/form/keyboard.hpp"
#include "ui/form/main_form.hpp"
#include "ui/form/save_dialog_settings.hpp"
#include "ui/form/screen_position.hpp"

namespace acq::form {

// Checks the main window's rules as plain function calls, with no window open. Four tables of key
// rows feed one parameterised test, which hands ActionForKey a key and a snapshot of the focus,
// the selected item and the edit box, and compares the action that comes back: what to do, to
// which control, and how the focus moves. Further tests check the parts such actions rest on, the
// accelerator letters and the tab stops, and then the control rectangles, their scaling, the
// placing of windows and the save dialog's strings. The PrintTo overloads put a failed comparison
// into words.
void PrintTo(Control control, std::ostream* out) {
  *out << (control == Control::kNone ? "(none)" : EntryOf(control).name);
}

// Found by googletest through argument-dependent lookup, so it has to stay in the namespace of its
// argument: inside the unnamed namespace below, it would not be found.
void PrintTo(const KeyAction& action, std::ostream* out) {
  // Indexed by the value of ActionKind with no range check, so the strings must follow the order
  // of its enumerators, and a new kind needs a new string here.
  static const char* const kKinds[] = {"pass to control", "nothing",          "click",
                                       "focus and toggle", "focus and select", "move focus",
                                       "close window"};
  // Indexed by FocusMove in the same way. The first string is empty, so an action that moves no
  // focus prints just its kind and target.
  static const char* const kMoves[] = {"", " forward", " backward", " by accelerator"};
  *out << kKinds[static_cast<int>(action.kind)] << ' ';
  // Goes through the overload above, which prints "(none)" for kNone rather than look up an entry
  // for it.
  PrintTo(action.target, out);
  *out << kMoves[static_cast<int>(action.move)];
}

namespace {

using C = Control;
using A = ActionKind;
using M = FocusMove;

// ------------------------------------------------------------- the keys

struct KeyRow {
  // Shown when the row fails; the parameter's index in the test name does not tell which key was
  // meant.
  const char* what;
  KeyPress key;
  // Written in the rows as the control with the focus, the index of the selected item (-1 for
  // none), and whether the edit box is enabled. The focus may be on an item other than the
  // selected one.
  KeyboardState state;
  // Written as kind, target, move, with defaults for what is left out. An empty {} therefore
  // expects the key to be passed on to the control, which differs from kNothing, where the key has
  // no effect at all.
  KeyAction action;
};

class KeyTable : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyTable, GivesTheAction) {
  const KeyRow& row = GetParam();
  EXPECT_EQ(ActionForKey(row.key, row.state), row.action) << row.what;
}

// These three helpers leave the unnamed modifiers at their defaults. Rows that need Shift or Ctrl
// spell the KeyPress out.
KeyPress Letter(char letter) { return {.key = Key::kLetter, .letter = letter}; }
KeyPress AltLetter(char letter) { return {.key = Key::kLetter, .letter = letter, .alt = true}; }
KeyPress Plain(Key key) { return {.key = key}; }

// The focus on `focus` with "&Espace" selected, or with "&Autre" selected
// and the edit box enabled.
KeyboardState OnSpace(Control focus) { return {focus, 0, false}; }
// Items are numbered from 0 in the order space, comma, semicolon, tab, other, so 4 is "&Autre".
KeyboardState OnOther(Control focus) { return {focus, 4, true}; }

// The stops form a ring: Transfert, Quitter, A propos, the two check boxes, the selected item,
// then the edit box if enabled. The item group counts as one stop, held by the selected item. With
// the focus on item 0 but item 3 selected, Tab starts from item 3, the last stop here, and wraps
// to Transfert. With nothing selected the group has no stop, so Tab from Deux voies wraps too.
// Ctrl or Alt takes the key out of these rules.
const KeyRow kTabRows[] = {
    {"Tab from Transfert", Plain(Key::kTab), OnSpace(C::kTransferButton),
     {A::kMoveFocus, C::kQuitButton, M::kForward}},
    {"Tab from Deux voies to the selected item", Plain(Key::kTab),
     {C::kTwoChannelBox, 3, false}, {A::kMoveFocus, C::kTabItem, M::kForward}},
    {"Tab from the selected item, the edit box disabled, wraps", Plain(Key::kTab),
     OnSpace(C::kSpaceItem), {A::kMoveFocus, C::kTransferButton, M::kForward}},
    {"Tab from Autre to the enabled edit box", Plain(Key::kTab), OnOther(C::kOtherItem),
     {A::kMoveFocus, C::kOtherSeparatorEdit, M::kForward}},
    {"Tab from the edit box wraps", Plain(Key::kTab), OnOther(C::kOtherSeparatorEdit),
     {A::kMoveFocus, C::kTransferButton, M::kForward}},
    {"Tab from an item not selected counts from the selected one", Plain(Key::kTab),
     {C::kSpaceItem, 3, false}, {A::kMoveFocus, C::kTransferButton, M::kForward}},
    {"Shift+Tab from an item not selected", {.key = Key::kTab, .shift = true},
     {C::kOtherItem, 1, false}, {A::kMoveFocus, C::kTwoChannelBox, M::kBackward}},
    {"Shift+Tab from Transfert wraps to the selected item", {.key = Key::kTab, .shift = true},
     OnSpace(C::kTransferButton), {A::kMoveFocus, C::kSpaceItem, M::kBackward}},
    {"Shift+Tab from Transfert wraps to the enabled edit box",
     {.key = Key::kTab, .shift = true}, OnOther(C::kTransferButton),
     {A::kMoveFocus, C::kOtherSeparatorEdit, M::kBackward}},
    {"Tab with the focus on none of the controls", Plain(Key::kTab), OnSpace(C::kNone),
     {A::kMoveFocus, C::kTransferButton, M::kForward}},
    {"Tab with no item selected", Plain(Key::kTab), {C::kTwoChannelBox, -1, false},
     {A::kMoveFocus, C::kTransferButton, M::kForward}},
    {"Ctrl+Tab", {.key = Key::kTab, .control = true}, OnSpace(C::kTransferButton), {}},
    {"Alt+Tab", {.key = Key::kTab, .alt = true}, OnSpace(C::kTransferButton), {}},
};
// Each table runs through the same KeyTable test under a prefix of its own. The prefixes must
// differ, as googletest builds the names of its definitions from them.
INSTANTIATE_TEST_SUITE_P(Tab, KeyTable, ::testing::ValuesIn(kTabRows));

// Enter clicks the button that has the focus, and Transfert from anywhere else, even with no
// focus. With Shift, Ctrl or Alt it does nothing, and neither does plain Escape. F4 closes the
// window with Alt alone; adding Ctrl, or leaving Alt out, passes it on.
const KeyRow kEnterEscapeRows[] = {
    {"Enter on Transfert", Plain(Key::kEnter), OnOther(C::kTransferButton),
     {A::kClick, C::kTransferButton}},
    {"Enter on Quitter", Plain(Key::kEnter), OnOther(C::kQuitButton),
     {A::kClick, C::kQuitButton}},
    {"Enter on A propos", Plain(Key::kEnter), OnOther(C::kAboutButton),
     {A::kClick, C::kAboutButton}},
    {"Enter on a check box", Plain(Key::kEnter), OnOther(C::kRawBox),
     {A::kClick, C::kTransferButton}},
    {"Enter on an item", Plain(Key::kEnter), OnOther(C::kOtherItem),
     {A::kClick, C::kTransferButton}},
    {"Enter in the edit box", Plain(Key::kEnter), OnOther(C::kOtherSeparatorEdit),
     {A::kClick, C::kTransferButton}},
    {"Enter with the focus on none of the controls", Plain(Key::kEnter), OnOther(C::kNone),
     {A::kClick, C::kTransferButton}},
    {"Shift+Enter", {.key = Key::kEnter, .shift = true}, OnOther(C::kQuitButton),
     {A::kNothing}},
    {"Ctrl+Enter", {.key = Key::kEnter, .control = true}, OnOther(C::kTransferButton),
     {A::kNothing}},
    {"Alt+Enter", {.key = Key::kEnter, .alt = true}, OnOther(C::kTransferButton), {A::kNothing}},
    {"Escape on Quitter", Plain(Key::kEscape), OnOther(C::kQuitButton), {A::kNothing}},
    {"Escape in the edit box", Plain(Key::kEscape), OnOther(C::kOtherSeparatorEdit),
     {A::kNothing}},
    {"Alt+F4", {.key = Key::kF4, .alt = true}, OnOther(C::kOtherSeparatorEdit),
     {A::kCloseWindow}},
    {"F4 alone", Plain(Key::kF4), OnOther(C::kTransferButton), {}},
    {"Ctrl+Alt+F4", {.key = Key::kF4, .control = true, .alt = true},
     OnOther(C::kTransferButton), {}},
    {"Space is the control's", Plain(Key::kOther), OnOther(C::kRawBox), {}},
};
INSTANTIATE_TEST_SUITE_P(EnterEscape, KeyTable, ::testing::ValuesIn(kEnterEscapeRows));

// On an item, an arrow selects the neighbour of the focused item, not of the selected one: Up from
// item 3 with item 0 selected gives item 2. On a button or check box the arrows walk the tab stops
// like Tab and Shift+Tab and select nothing. In the edit box they are passed on, as they are with
// Ctrl or Alt, while Shift changes nothing on an item.
const KeyRow kArrowRows[] = {
    {"Up from the first item wraps", Plain(Key::kUp), OnSpace(C::kSpaceItem),
     {A::kFocusAndSelect, C::kOtherItem, M::kBackward}},
    {"Left from the first item wraps", Plain(Key::kLeft), OnSpace(C::kSpaceItem),
     {A::kFocusAndSelect, C::kOtherItem, M::kBackward}},
    {"Down from the last item wraps", Plain(Key::kDown), OnOther(C::kOtherItem),
     {A::kFocusAndSelect, C::kSpaceItem, M::kForward}},
    {"Right from the last item wraps", Plain(Key::kRight), OnOther(C::kOtherItem),
     {A::kFocusAndSelect, C::kSpaceItem, M::kForward}},
    {"Down", Plain(Key::kDown), {C::kCommaItem, 1, false},
     {A::kFocusAndSelect, C::kSemicolonItem, M::kForward}},
    {"Up from an item not selected", Plain(Key::kUp), {C::kTabItem, 0, false},
     {A::kFocusAndSelect, C::kSemicolonItem, M::kBackward}},
    {"Shift+Down on an item", {.key = Key::kDown, .shift = true}, {C::kCommaItem, 1, false},
     {A::kFocusAndSelect, C::kSemicolonItem, M::kForward}},
    {"Right on a button: the next control", Plain(Key::kRight), OnSpace(C::kTransferButton),
     {A::kMoveFocus, C::kQuitButton, M::kForward}},
    {"Down on a check box: the selected item", Plain(Key::kDown), OnOther(C::kTwoChannelBox),
     {A::kMoveFocus, C::kOtherItem, M::kForward}},
    {"Left on a check box: the previous control", Plain(Key::kLeft), OnSpace(C::kTwoChannelBox),
     {A::kMoveFocus, C::kRawBox, M::kBackward}},
    {"Up on Transfert wraps", Plain(Key::kUp), OnSpace(C::kTransferButton),
     {A::kMoveFocus, C::kSpaceItem, M::kBackward}},
    {"Left in the edit box moves the caret", Plain(Key::kLeft), OnOther(C::kOtherSeparatorEdit),
     {}},
    {"Down in the edit box moves the caret", Plain(Key::kDown), OnOther(C::kOtherSeparatorEdit),
     {}},
    {"Alt+Down on an item", {.key = Key::kDown, .alt = true}, OnOther(C::kOtherItem), {}},
    {"Ctrl+Right on a button", {.key = Key::kRight, .control = true},
     OnOther(C::kTransferButton), {}},
};
INSTANTIATE_TEST_SUITE_P(Arrows, KeyTable, ::testing::ValuesIn(kArrowRows));

// What a letter does depends on its target: a button is clicked and the focus stays, a check box
// is focused and toggled, an item is focused and selected. A plain letter in the edit box is text,
// so only Alt reaches the accelerators from there. A letter that no control has is dropped with
// Alt and passed on without it. Ctrl rules accelerators out, even together with Alt.
const KeyRow kLetterRows[] = {
    {"T on Quitter: clicks, the focus stays", Letter('t'), OnOther(C::kQuitButton),
     {A::kClick, C::kTransferButton}},
    {"Alt+T in the edit box", AltLetter('t'), OnOther(C::kOtherSeparatorEdit),
     {A::kClick, C::kTransferButton}},
    {"T in the edit box is text", Letter('t'), OnOther(C::kOtherSeparatorEdit), {}},
    {"Q on Transfert", Letter('q'), OnOther(C::kTransferButton), {A::kClick, C::kQuitButton}},
    {"Q on a check box", Letter('q'), OnOther(C::kTwoChannelBox), {A::kClick, C::kQuitButton}},
    {"A on Transfert", Letter('a'), OnOther(C::kTransferButton), {A::kClick, C::kAboutButton}},
    {"Alt+A on an item, never Autre", AltLetter('a'), OnOther(C::kCommaItem),
     {A::kClick, C::kAboutButton}},
    {"Shift+A: case does not matter", {.key = Key::kLetter, .letter = 'A', .shift = true},
     OnOther(C::kRawBox), {A::kClick, C::kAboutButton}},
    {"B: focus and toggle", Letter('b'), OnOther(C::kTransferButton),
     {A::kFocusAndToggle, C::kRawBox, M::kAccelerator}},
    {"Alt+D in the edit box", AltLetter('D'), OnOther(C::kOtherSeparatorEdit),
     {A::kFocusAndToggle, C::kTwoChannelBox, M::kAccelerator}},
    {"E on A propos", Letter('e'), OnOther(C::kAboutButton),
     {A::kFocusAndSelect, C::kSpaceItem, M::kAccelerator}},
    {"Alt+V in the edit box", AltLetter('v'), OnOther(C::kOtherSeparatorEdit),
     {A::kFocusAndSelect, C::kCommaItem, M::kAccelerator}},
    {"P on a check box", Letter('p'), OnOther(C::kRawBox),
     {A::kFocusAndSelect, C::kSemicolonItem, M::kAccelerator}},
    {"U on an item", Letter('u'), OnOther(C::kOtherItem),
     {A::kFocusAndSelect, C::kTabItem, M::kAccelerator}},
    {"E on the item already selected", Letter('e'), OnSpace(C::kSpaceItem),
     {A::kFocusAndSelect, C::kSpaceItem, M::kAccelerator}},
    {"Alt+X: no control has it, nothing", AltLetter('x'), OnOther(C::kTransferButton),
     {A::kNothing}},
    {"X: no control has it, the control's", Letter('x'), OnOther(C::kTransferButton), {}},
    {"Ctrl+T is no accelerator", {.key = Key::kLetter, .letter = 't', .control = true},
     OnOther(C::kQuitButton), {}},
    {"Ctrl+Alt+T is no accelerator",
     {.key = Key::kLetter, .letter = 't', .control = true, .alt = true},
     OnOther(C::kQuitButton), {}},
};
INSTANTIATE_TEST_SUITE_P(Letters, KeyTable, ::testing::ValuesIn(kLetterRows));

// ------------------------------------------------------- the accelerators

TEST(Accelerators, TheWindowsTable) {
  // Asked in creation order: "&A propos" comes before "&Autre".
  const std::pair<char, Control> table[] = {
      {'t', C::kTransferButton}, {'q', C::kQuitButton},    {'a', C::kAboutButton},
      {'b', C::kRawBox},     {'d', C::kTwoChannelBox}, {'e', C::kSpaceItem},
      {'v', C::kCommaItem},      {'p', C::kSemicolonItem},  {'u', C::kTabItem}};
  // Gathers the letters the table covers, so that the second loop can require every other letter
  // of the alphabet to lead nowhere. A new accelerator has to be added to the table or that loop
  // fails.
  std::set<char> letters;
  for (const auto& [letter, control] : table) {
    EXPECT_EQ(AcceleratorTarget(letter, OnOther(C::kNone)), control) << letter;
    letters.insert(letter);
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (letters.count(letter) == 0) {
      EXPECT_EQ(AcceleratorTarget(letter, OnOther(C::kNone)), C::kNone) << letter;
    }
  }
  // "&Autre" does carry an 'a'; it is out of reach because "&A propos" is asked first, not because
  // its caption lacks the letter.
  EXPECT_EQ(AcceleratorOf(EntryOf(C::kOtherItem).caption), 'a');
  // 0 is what AcceleratorOf gives for a caption without an accelerator. It must match no control,
  // or a key with no letter would reach the first such caption.
  EXPECT_EQ(AcceleratorTarget(0, OnOther(C::kNone)), C::kNone);
}

// The letter comes back in lower case, and 0 means there is none. A doubled ampersand is skipped
// as a pair, so in "a && b &C" the search goes on to 'C'. An ampersand at the very end has no
// letter behind it and gives 0.
TEST(Accelerators, LetterBehindTheFirstAmpersand) {
  EXPECT_EQ(AcceleratorOf("Tab&ulation"), 'u');
  EXPECT_EQ(AcceleratorOf("&Deux &voies"), 'd');
  EXPECT_EQ(AcceleratorOf("&Quitter"), 'q');
  EXPECT_EQ(AcceleratorOf("a && b &C"), 'c');  // "&&" is a plain "&"
  EXPECT_EQ(AcceleratorOf("&&"), 0);
  EXPECT_EQ(AcceleratorOf("fin&"), 0);
  EXPECT_EQ(AcceleratorOf(""), 0);
  EXPECT_EQ(AcceleratorOf(EntryOf(C::kSeparatorGroup).caption), 0);
}

// ------------------------------------------------------------ the focus

TEST(Focus, StartsOnTransfertWhichEnterClicks) {
  EXPECT_EQ(InitialFocus(), C::kTransferButton);
  // Follows from the initial focus being a button: Enter clicks the focused button itself.
  EXPECT_EQ(EnterTarget(InitialFocus()), C::kTransferButton);
  const KeyboardState start = InitialKeyboardState();
  EXPECT_EQ(start.selected_item, 0);
  EXPECT_FALSE(start.edit_enabled);
}

TEST(Focus, TabStopsFollowTheSelectionAndTheEditBox) {
  const std::vector<Control> buttons_and_boxes = {C::kTransferButton, C::kQuitButton,
                                                  C::kAboutButton, C::kRawBox,
                                                  C::kTwoChannelBox};
  // Starts at -1 to cover the state with no item selected, in which the group adds no stop.
  for (int item = -1; item < kItemCount; ++item) {
    for (bool edit : {false, true}) {
      std::vector<Control> expected = buttons_and_boxes;
      if (item >= 0) {
        expected.push_back(ItemControl(item));
      }
      // The edit box's stop hangs on the enabled flag alone, not on item 4 being selected, so each
      // item is tried with both values.
      if (edit) {
        expected.push_back(C::kOtherSeparatorEdit);
      }
      EXPECT_EQ(TabStops({C::kNone, item, edit}), expected) << item << ' ' << edit;
    }
  }
  // Never the progress bar nor the group's frame, even for an accelerator.
  for (Control control : {C::kProgressBar, C::kSeparatorGroup, C::kNone}) {
    EXPECT_FALSE(CanTakeFocus(control, OnOther(C::kNone)));
  }
  // The edit box is refused while it is disabled, whereas the item below is accepted though
  // another one is selected: TabStops leaves unselected items out, CanTakeFocus does not.
  EXPECT_FALSE(CanTakeFocus(C::kOtherSeparatorEdit, OnSpace(C::kNone)));
  EXPECT_TRUE(CanTakeFocus(C::kCommaItem, OnSpace(C::kNone)));  // not selected, still reachable
}

TEST(Focus, ItemsGoRound) {
  for (int i = 0; i < kItemCount; ++i) {
    EXPECT_EQ(NeighbourItem(ItemControl(i), true), ItemControl((i + 1) % kItemCount));
    // Adding 4 is one step back modulo five items: item 0 gives 4, item 3 gives 7 % 5 = 2. With
    // another item count the 4 would have to become that count less one.
    EXPECT_EQ(NeighbourItem(ItemControl(i), false), ItemControl((i + 4) % kItemCount));
  }
}

// --------------------------------------------------------- the geometry

TEST(Geometry, ItemsAndEditBoxInTheWindow) {
  for (int i = 0; i < kItemCount; ++i) {
    EXPECT_EQ(ItemIndexOf(ItemControl(i)), i);
    EXPECT_EQ(EntryOf(ItemControl(i)).parent, C::kSeparatorGroup);
    // Rows are 17 pixels high and touch each other: item 0 covers 26 to 43, and item 4 starts at
    // 26 + 68 = 94 and ends at 111, the edge the edit box is checked against below.
    EXPECT_EQ(RectInWindow(ItemControl(i)), (Rect{8, 26 + 17 * i, 175, 17})) << i;
  }
  EXPECT_EQ(ItemIndexOf(C::kSeparatorGroup), -1);
  EXPECT_EQ(ItemIndexOf(C::kOtherSeparatorEdit), -1);
  // The edit box: beside "&Autre", its bottom edge level with that row's, at
  // 111, over the group (created after it).
  const Rect edit = RectInWindow(C::kOtherSeparatorEdit);
  const Rect other = RectInWindow(C::kOtherItem);
  const Rect group = RectInWindow(C::kSeparatorGroup);
  EXPECT_EQ(edit.top + edit.height, 111);
  EXPECT_EQ(other.top + other.height, 111);
  EXPECT_LT(edit.left + edit.width, group.left + group.width);
  EXPECT_GT(edit.left, other.left);
  // The enumerators stand for the creation order here, so moving one of them in the enum can
  // change which control lies on top.
  EXPECT_GT(static_cast<int>(C::kOtherSeparatorEdit), static_cast<int>(C::kSeparatorGroup));
}

TEST(Geometry, ButtonRow) {
  // From left to right "&A propos", "&Transfert", "&Quitter", 7 pixels apart,
  // their tops set in that order to the outer height minus 74.
  for (std::size_t i = 0; i < kButtonRow.size(); ++i) {
    // kButtonRow runs from left to right, which is not the tab order: A propos is leftmost here
    // but the third tab stop.
    const Rect rect = EntryOf(kButtonRow[i]).rect;
    EXPECT_EQ(rect.top, 158);
    if (i > 0) {
      const Rect left = EntryOf(kButtonRow[i - 1]).rect;
      EXPECT_EQ(left.left + left.width + 7, rect.left);
    }
  }
  EXPECT_EQ(kButtonRow.front(), C::kAboutButton);
  // 232 - 74 = 158, the top the three buttons have in the control table. One more pixel of outer
  // height, 233 on the next line, moves the row down by one.
  EXPECT_EQ(ButtonRowTop(232), 158);
  EXPECT_EQ(ButtonRowTop(203 + 26 + 4), 159);
  // Scaled: 74 pixels of the design below the buttons' tops.
  EXPECT_EQ(ButtonRowTop(348, 144), 348 - 111);
  // The 74 pixels are scaled before they are taken off: 74 * 144 / 96 = 111 above, and 74 * 192 /
  // 96 = 148 here. The outer height passed in is already in scaled pixels.
  EXPECT_EQ(ButtonRowTop(464, 192), 464 - 148);
}

TEST(DisplayScale, LengthsToTheNearestPixel) {
  struct Case {
    int pixels;
    int dpi;
    int scaled;
  };
  // Each length is multiplied by dpi / 96, so 12 at 120 is 15. Halves go away from zero on both
  // sides: 1 at 144 is 1.5 and gives 2, -1 is -1.5 and gives -2.
  const Case kCases[] = {
      {367, 96, 367}, {367, 144, 551},  // 550.5: a half goes up
      {203, 144, 305}, {367, 192, 734}, {203, 192, 406}, {12, 120, 15},
      {1, 144, 2},     {0, 144, 0},     {-12, 144, -18}, {-1, 144, -2},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Scaled(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
  }
}

// Scaled by their edges, the controls keep every relation they have at
// 96 dpi: those apart stay apart, those that overlap (the items on the
// group's frame, the edit box over the group) still do, and all stay inside
// the client area.
TEST(DisplayScale, ControlsKeepTheirPlaces) {
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    // Names the resolution in each failure below, since the checks themselves print at most the
    // controls' names.
    SCOPED_TRACE(dpi);
    const Rect client = Scaled(Rect{0, 0, kClientWidth, kClientHeight}, dpi);
    for (const ControlEntry& a : kControls) {
      // Both edges are scaled and the size is their difference. At 144 dpi the item from 43 to 60
      // becomes 65 to 90. Scaling its height by itself would give 25.5, rounded to 26, and a
      // bottom edge at 91, one pixel into the next item, which starts at 90.
      const Rect ra = Scaled(RectInWindow(a.control), dpi);
      EXPECT_GE(ra.left, 0);
      EXPECT_GE(ra.top, 0);
      EXPECT_LE(ra.left + ra.width, client.width) << a.name;
      EXPECT_LE(ra.top + ra.height, client.height) << a.name;
      for (const ControlEntry& b : kControls) {
        const Rect rb = Scaled(RectInWindow(b.control), dpi);
        // The comparisons are strict, so rectangles that merely share an edge, such as two
        // neighbouring items, count as apart.
        const auto overlap = [](const Rect& x, const Rect& y) {
          return x.left < y.left + y.width && y.left < x.left + x.width &&
                 x.top < y.top + y.height && y.top < x.top + x.height;
        };
        // Compared for equality with the unscaled answer, so the check fails both when an overlap
        // appears and when an intended one is lost.
        EXPECT_EQ(overlap(ra, rb), overlap(RectInWindow(a.control), RectInWindow(b.control)))
            << a.name << " and " << b.name;
      }
    }
  }
}

// --------------------------------------------------- screen and dialog

struct PositionRow {
  const char* what;
  // The divisor applies to the top alone; the left edge is half the spare width in every row.
  int screen_width, screen_height, width, height, divisor;
  ScreenPosition expected;
};

class ScreenPositionTable : public ::testing::TestWithParam<PositionRow> {};

TEST_P(ScreenPositionTable, Gives) {
  const PositionRow& row = GetParam();
  const ScreenPosition got = PositionOnScreen(row.screen_width, row.screen_height, row.width,
                                              row.height, row.divisor);
  EXPECT_EQ(got.left, row.expected.left) << row.what;
  EXPECT_EQ(got.top, row.expected.top) << row.what;
}

// The spare space is divided and the fraction dropped: (1920 - 375) / 2 = 772 and (1080 - 232) / 2
// = 424. The save dialog takes a third of the spare height, (1080 - 420) / 3 = 220. Negative
// results become 0, which division alone would not do: (229 - 232) / 3 is -1, and the window would
// start above the screen.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenPositionTable,
    ::testing::Values(
        PositionRow{"window centred", 1920, 1080, 375, 232, kCentredTopDivisor, {772, 424}},
        PositionRow{"odd remainders round down", 1025, 769, 0, 0, kCentredTopDivisor,
                    {512, 384}},
        PositionRow{"save dialog a third down", 1920, 1080, 600, 420, kSaveDialogTopDivisor,
                    {660, 220}},
        PositionRow{"larger than the screen: 0", 300, 200, 375, 232, kCentredTopDivisor,
                    {0, 0}},
        PositionRow{"a little too large: 0", 374, 229, 375, 232,
                    kSaveDialogTopDivisor, {0, 0}},
        PositionRow{"exactly the screen", 375, 232, 375, 232, kSaveDialogTopDivisor, {0, 0}}));

TEST(SaveDialogSettings, FilterEntriesAndExtension) {
  // The filter string alternates a label and its pattern, separated by "|". A semicolon belongs to
  // the pattern, so "*.b;*.c" stays one entry.
  EXPECT_EQ(FilterEntries(kFilter), (std::vector<FilterEntry>{{"fichier texte", "*.txt"}}));
  EXPECT_EQ(FilterEntries("a|*.a|b|*.b;*.c"),
            (std::vector<FilterEntry>{{"a", "*.a"}, {"b", "*.b;*.c"}}));
  // A label at the end with no pattern after it is dropped, and the pairs before it are kept.
  EXPECT_EQ(FilterEntries("a|*.a|seul"), (std::vector<FilterEntry>{{"a", "*.a"}}));
  EXPECT_TRUE(FilterEntries("").empty());
  EXPECT_EQ(DialogDefaultExt(kDefaultExt), "txt");
  // The extension is cut to three characters, while an empty one stays empty.
  EXPECT_EQ(DialogDefaultExt("text"), "tex");
  EXPECT_EQ(DialogDefaultExt(""), "");
}

}  // namespace
}  // namespace acq::form
