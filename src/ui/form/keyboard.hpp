// SPDX-License-Identifier: MIT
#pragma once
// The main window's keyboard, as rules over a small description of the
// window's state. A front end sees every key meant for the window before its
// controls do, reads it into a KeyPress, asks ActionForKey what the key does,
// and carries the action out (or lets the focused control have the key).
//
// In short: Tab and Shift+Tab go round the tab stops; Enter clicks
// "&Quitter" or "&A propos" when that button has the focus and "&Transfert"
// otherwise; Escape does nothing; Alt+F4 closes the window; an accelerator
// letter, with Alt anywhere or alone outside the edit box, goes to the first
// control in creation order that has it ("&A propos" before "&Autre"); the
// arrow keys select the previous or next item on an item, move the focus
// elsewhere, and move the caret in the edit box.

#include <vector>

#include "ui/form/main_form.hpp"

namespace acq::form {

enum class Key {
  kOther,  // any other key (Space among them): the focused control's own
  kTab,    // Tab; Shift+Tab is kTab with `shift`
  kEnter,  // Enter, of the main keyboard or of the keypad
  kEscape,
  kF4,
  kLeft,
  kUp,
  kRight,
  kDown,
  kLetter,  // A to Z, given in `letter`
};

struct KeyPress {
  Key key = Key::kOther;
  char letter = 0;  // for kLetter: 'a' to 'z' or 'A' to 'Z', either case
  bool shift = false;
  bool control = false;  // Ctrl, or the Meta (Windows) key
  bool alt = false;
};

// What the rules need to know of the window.
struct KeyboardState {
  Control focus = Control::kNone;    // the control that has the focus
  int selected_item = kInitialItem;  // the selected separator item, -1 for none
  bool edit_enabled = false;         // the edit box is enabled (it can take the focus)
};

enum class ActionKind {
  kPassToControl,   // not the window's key: the focused control takes it as usual
  kNothing,         // the window takes the key, and nothing happens
  kClick,           // click the push button `target`, the focus staying where it is
  kFocusAndToggle,  // move the focus to the check box `target`, then toggle it
  kFocusAndSelect,  // move the focus to the separator item `target`, then select it
                    // (selecting the item already selected changes nothing)
  kMoveFocus,       // move the focus to `target`; kNone: there is nowhere to go
  kCloseWindow,     // close the window, as the close button of its frame does
};

// How the focus reaches the action's target: through the tab order (Tab, or
// an arrow key), forward or backward, or by an accelerator. Toolkits tell the
// control (an edit box reached from the keyboard selects its whole text).
enum class FocusMove { kNone, kForward, kBackward, kAccelerator };

struct KeyAction {
  ActionKind kind = ActionKind::kPassToControl;
  Control target = Control::kNone;
  FocusMove move = FocusMove::kNone;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

KeyAction ActionForKey(const KeyPress& key, const KeyboardState& state);

// The state when the window is built, and the control that gets the focus
// when it is first shown ("&Transfert").
KeyboardState InitialKeyboardState();
Control InitialFocus();

// The push button that Enter clicks with the focus on `focus`; it is drawn as
// the default button.
Control EnterTarget(Control focus);

// The accelerator of a caption: the letter behind its first "&" ("&&" stands
// for "&" itself), in lower case; 0 when it has none.
char AcceleratorOf(const char* caption);

// The first control in creation order whose accelerator is `letter` (either
// case) and that can take the focus; kNone when no control has it.
Control AcceleratorTarget(char letter, const KeyboardState& state);

// Whether the control can take the focus now: the push buttons, the check
// boxes and the items always, the edit box while it is enabled.
bool CanTakeFocus(Control control, const KeyboardState& state);

// The tab stops in order: the three push buttons, the two check boxes, the
// selected item, then the edit box while it is enabled.
std::vector<Control> TabStops(const KeyboardState& state);

// The tab stop after (or before) the focused control, going round; the focus
// on any item counts as on the selected one. With the focus on no tab stop,
// the first (or last) one.
Control NextTabStop(const KeyboardState& state, bool forward);

// The item after (or before) `item`, going round.
Control NeighbourItem(Control item, bool forward);

}  // namespace acq::form
