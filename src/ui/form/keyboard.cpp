// SPDX-License-Identifier: MIT
#include "ui/form/keyboard.hpp"

#include <algorithm>
#include <cstddef>

namespace acq::form {
namespace {

// Works out what a key press does to the window, from the key and a KeyboardState passed in;
// nothing is kept between calls. ActionForKey dispatches on the key: Tab and the arrows find their
// target through NextTabStop or NeighbourItem, letters through AcceleratorTarget, which searches
// the captions in kControls. The KeyAction returned only describes the effect, so the caller
// carries it out and passes the updated state with the next key. The order of kControls decides
// both the tab order and which control wins a shared letter.
char LowerCase(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

FocusMove Direction(bool forward) { return forward ? FocusMove::kForward : FocusMove::kBackward; }

KeyAction AcceleratorAction(Control target) {
  switch (EntryOf(target).kind) {
    case ControlKind::kPushButton:
      return {ActionKind::kClick, target, FocusMove::kNone};
    case ControlKind::kCheckBox:
      return {ActionKind::kFocusAndToggle, target, FocusMove::kAccelerator};
    case ControlKind::kRadioButton:
      return {ActionKind::kFocusAndSelect, target, FocusMove::kAccelerator};
    default:
      return {ActionKind::kMoveFocus, target, FocusMove::kAccelerator};
  }
}

KeyAction ArrowAction(const KeyPress& key, const KeyboardState& state) {
  if (key.alt || key.control || state.focus == Control::kOtherSeparatorEdit) {
    return {};  // the edit box moves its caret
  }
  const bool forward = key.key == Key::kDown || key.key == Key::kRight;
  if (ItemIndexOf(state.focus) >= 0) {
    return {ActionKind::kFocusAndSelect, NeighbourItem(state.focus, forward), Direction(forward)};
  }
  return {ActionKind::kMoveFocus, NextTabStop(state, forward), Direction(forward)};
}

KeyAction LetterAction(const KeyPress& key, const KeyboardState& state) {
  // Ctrl is tested before Alt, so Ctrl+Alt with a letter, which is also how Windows reports AltGr,
  // is left to the focused control.
  if (key.control || (!key.alt && state.focus == Control::kOtherSeparatorEdit)) {
    return {};  // the edit box takes letters as text
  }
  const Control target = AcceleratorTarget(key.letter, state);
  if (target != Control::kNone) {
    return AcceleratorAction(target);
  }
  // Alt with a letter that no control has does nothing either.
  return key.alt ? KeyAction{ActionKind::kNothing} : KeyAction{};
}

}  // namespace

KeyAction ActionForKey(const KeyPress& key, const KeyboardState& state) {
  switch (key.key) {
    case Key::kTab:
      if (key.alt || key.control) {
        return {};
      }
      return {ActionKind::kMoveFocus, NextTabStop(state, !key.shift), Direction(!key.shift)};

    case Key::kEnter:
      // With Shift, Ctrl or Alt, Enter clicks nothing.
      if (key.shift || key.control || key.alt) {
        return {ActionKind::kNothing};
      }
      return {ActionKind::kClick, EnterTarget(state.focus)};

    case Key::kEscape:
      return {ActionKind::kNothing};  // never closes the window

    case Key::kF4:
      if (key.alt && !key.shift && !key.control) {
        return {ActionKind::kCloseWindow};
      }
      return {};

    case Key::kLeft:
    case Key::kUp:
    case Key::kRight:
    case Key::kDown:
      return ArrowAction(key, state);

    case Key::kLetter:
      return LetterAction(key, state);

    case Key::kOther:
      break;
  }
  return {};
}

KeyboardState InitialKeyboardState() {
  return {Control::kNone, kInitialItem, SeparatorEditEnabled(kInitialItem)};
}

Control InitialFocus() { return NextTabStop(InitialKeyboardState(), true); }

Control EnterTarget(Control focus) {
  if (focus == Control::kQuitButton || focus == Control::kAboutButton) {
    return focus;
  }
  return Control::kTransferButton;
}

char AcceleratorOf(const char* caption) {
  // Looking at c[1] as well ends the loop before a trailing "&", which marks nothing. In "A && &B"
  // the pair is skipped whole and the result is 'b'.
  for (const char* c = caption; c[0] != '\0' && c[1] != '\0'; ++c) {
    if (c[0] == '&') {
      if (c[1] != '&') {
        return LowerCase(c[1]);
      }
      ++c;  // "&&": a plain "&"
    }
  }
  return 0;
}

Control AcceleratorTarget(char letter, const KeyboardState& state) {
  const char wanted = LowerCase(letter);
  // AcceleratorOf gives 0 for a caption without a marker, so a letter of 0 would otherwise match
  // the first such control that can take the focus.
  if (wanted == 0) {
    return Control::kNone;
  }
  for (const ControlEntry& entry : kControls) {
    if (AcceleratorOf(entry.caption) == wanted && CanTakeFocus(entry.control, state)) {
      return entry.control;
    }
  }
  return Control::kNone;
}

bool CanTakeFocus(Control control, const KeyboardState& state) {
  if (control == Control::kNone || !TakesFocus(EntryOf(control).kind)) {
    return false;
  }
  return control != Control::kOtherSeparatorEdit || state.edit_enabled;
}

std::vector<Control> TabStops(const KeyboardState& state) {
  std::vector<Control> stops;
  for (const ControlEntry& entry : kControls) {
    const int item = ItemIndexOf(entry.control);
    // An item is a stop only while selected, though CanTakeFocus accepts them all; with
    // selected_item at -1 the group has no stop.
    if (item >= 0 ? item == state.selected_item : CanTakeFocus(entry.control, state)) {
      stops.push_back(entry.control);
    }
  }
  return stops;
}

Control NextTabStop(const KeyboardState& state, bool forward) {
  const std::vector<Control> stops = TabStops(state);
  if (stops.empty()) {
    return Control::kNone;
  }
  Control current = state.focus;
  // With item 2 focused and item 0 selected, the search starts from item 0, since item 2 is not
  // among the stops.
  if (ItemIndexOf(current) >= 0 && state.selected_item >= 0) {
    current = ItemControl(state.selected_item);  // the group's place in the order
  }
  const auto found = std::find(stops.begin(), stops.end(), current);
  if (found == stops.end()) {
    return forward ? stops.front() : stops.back();
  }
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  const std::ptrdiff_t index = found - stops.begin();
  // Adding count - 1 steps back without a negative operand for %: with 6 stops, going back from
  // index 0 gives (0 + 5) % 6 = 5, the last.
  return stops[static_cast<std::size_t>((index + (forward ? 1 : count - 1)) % count)];
}

Control NeighbourItem(Control item, bool forward) {
  const int index = ItemIndexOf(item);
  // Needs a real item, as a negative index would give a wrong neighbour; ArrowAction checks this
  // before calling.
  return ItemControl((index + (forward ? 1 : kItemCount - 1)) % kItemCount);
}

}  // namespace acq::form
