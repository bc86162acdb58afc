// SPDX-License-Identifier: MIT
#include "window_keyboard.hpp"

#include "common/shell.hpp"
#include "main_window.hpp"

namespace acq::win32 {
namespace {

// Turns key presses in the main window and its controls into the form's actions before the
// controls see them. PreTranslate reads the key with ReadKey and the focus and selection with
// State, lets form::ActionForKey choose, and has CarryOut do the work; its true result means the
// message was taken. alt_combination_ links a combination typed with Alt to the later release of
// Alt.
bool Down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

}  // namespace

form::KeyPress ReadKey(const MSG& message) {
  form::KeyPress press;
  press.shift = Down(VK_SHIFT);
  // Either Windows key counts as Control.
  press.control = Down(VK_CONTROL) || Down(VK_LWIN) || Down(VK_RWIN);
  // A system key is one typed with Alt held (bit 29, the context code).
  press.alt = Down(VK_MENU) || (message.lParam & (1L << 29)) != 0;
  const WPARAM key = message.wParam;
  switch (key) {
    case VK_TAB:
      press.key = form::Key::kTab;
      break;
    case VK_RETURN:
      press.key = form::Key::kEnter;
      break;
    case VK_ESCAPE:
      press.key = form::Key::kEscape;
      break;
    case VK_F4:
      press.key = form::Key::kF4;
      break;
    case VK_LEFT:
      press.key = form::Key::kLeft;
      break;
    case VK_UP:
      press.key = form::Key::kUp;
      break;
    case VK_RIGHT:
      press.key = form::Key::kRight;
      break;
    case VK_DOWN:
      press.key = form::Key::kDown;
      break;
    default:
      // The codes of the letter keys are the capitals themselves, so the letter is upper case with
      // or without Shift. Any other key leaves press.key at its initial value.
      if (key >= 'A' && key <= 'Z') {
        press.key = form::Key::kLetter;
        press.letter = static_cast<char>(key);
      }
      break;
  }
  return press;
}

// The separator's edit counts as available when it is both visible and enabled.
form::KeyboardState WindowKeyboard::State() const {
  HWND edit = window_.Control(form::Control::kOtherSeparatorEdit);
  return {window_.ControlOf(GetFocus()), window_.SelectedItem(),
          IsWindowVisible(edit) && IsWindowEnabled(edit)};
}

bool WindowKeyboard::PreTranslate(const MSG& message) {
  HWND window = window_.handle();
  // Messages for other top-level windows, such as a box, are left alone: IsChild does not count
  // owned windows.
  if (message.hwnd != window && !IsChild(window, message.hwnd)) {
    return false;
  }
  if (message.message == WM_SYSKEYUP && message.wParam == VK_MENU && alt_combination_) {
    // Alt released after a combination the window took: no menu.
    alt_combination_ = false;
    return true;
  }
  if (!IsKeyDown(message.message)) {
    return false;
  }
  // Alt repeats while it is held, so its own key-down must not clear the flag.
  if (message.wParam != VK_MENU) {
    alt_combination_ = false;
  }
  const form::KeyAction action = form::ActionForKey(ReadKey(message), State());
  if (action.kind == form::ActionKind::kPassToControl) {
    return false;
  }
  // Alt with a letter arrives as WM_SYSKEYDOWN and sets the flag; a plain or Control key leaves it
  // false.
  alt_combination_ = message.message == WM_SYSKEYDOWN;
  RunHandler([&] { CarryOut(action); });
  return true;
}

void WindowKeyboard::CarryOut(const form::KeyAction& action) {
  HWND target = window_.Control(action.target);
  switch (action.kind) {
    case form::ActionKind::kPassToControl:
    case form::ActionKind::kNothing:
      break;
    case form::ActionKind::kClick:
      // As the button's own click, the focus staying where it is.
      SendMessageA(window_.handle(), WM_COMMAND,
                   MAKEWPARAM(form::ControlId(action.target), BN_CLICKED),
                   reinterpret_cast<LPARAM>(target));
      break;
    case form::ActionKind::kFocusAndToggle:
      SetFocus(target);
      // BM_SETCHECK sends the parent no BN_CLICKED, so the mark is turned over here by hand.
      SendMessageA(target, BM_SETCHECK,
                   SendMessageA(target, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED
                                                                          : BST_CHECKED,
                   0);
      break;
    case form::ActionKind::kFocusAndSelect:
      SetFocus(target);
      window_.SelectItem(form::ItemIndexOf(action.target));
      break;
    case form::ActionKind::kMoveFocus:
      if (target != nullptr) {
        SetFocus(target);
        if (action.target == form::Control::kOtherSeparatorEdit) {
          // The range 0 to -1 selects the whole text, so typing replaces it.
          SendMessageA(target, EM_SETSEL, 0, -1);  // reached from the keyboard
        }
      }
      break;
    case form::ActionKind::kCloseWindow:
      SendMessageA(window_.handle(), WM_CLOSE, 0, 0);
      break;
  }
  window_.UpdateDefaultButton();
}

}  // namespace acq::win32
