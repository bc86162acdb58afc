// SPDX-License-Identifier: MIT
#pragma once
// The main window's keyboard in Win32: every key meant for the window is
// taken from the queue before its controls get it, the form's rules
// (ui/form/keyboard.hpp) say what it does, and the action is carried out
// here. The system's dialog manager is not used: it would look accelerators
// up from the focused control, move the focus on a push button's
// accelerator, press the last default button on Enter and take Escape as a
// close.

#include <windows.h>

#include "ui/form/keyboard.hpp"

namespace acq::win32 {

class MainWindow;

// A key-down message as the form's rules read it, the modifiers taken from
// the keyboard's state when the message was sent.
form::KeyPress ReadKey(const MSG& message);

class WindowKeyboard {
 public:
  explicit WindowKeyboard(MainWindow& window) : window_(window) {}

  // True when the message was a key of the window's and was handled.
  bool PreTranslate(const MSG& message);

  form::KeyboardState State() const;

 private:
  void CarryOut(const form::KeyAction& action);

  MainWindow& window_;
  bool alt_combination_ = false;  // Alt was held with a key the window took
};

}  // namespace acq::win32
