// SPDX-License-Identifier: MIT
#pragma once
// The main window's keyboard in Qt: reads every key meant for the window
// before its controls get it, asks the form's rules what the key does
// (ui/form/keyboard.hpp), and carries the action out. Draws as the default
// button the one that Enter would click.

#include <QObject>

#include "ui/form/keyboard.hpp"

class QKeyEvent;

namespace acq {

class MainWindow;

// The key as the form's rules read it.
form::KeyPress ReadKey(const QKeyEvent& key);

class WindowKeyboard final : public QObject {
 public:
  // Watches the whole application's keys from now on, for this window's
  // widgets only.
  explicit WindowKeyboard(MainWindow& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  form::KeyboardState State() const;
  void CarryOut(const form::KeyAction& action);
  void UpdateDefaultButton();

  MainWindow& window_;
};

}  // namespace acq
