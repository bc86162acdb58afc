// SPDX-License-Identifier: MIT
#pragma once
// The main window that a window test starts from and ends with.

#include <QtTest>

#include <memory>

#include "main_window.hpp"

namespace acq::test {

// A new main window, shown; whether it has become the active window.
[[nodiscard]] inline bool ShowNewWindow(std::unique_ptr<MainWindow>& form) {
  form = std::make_unique<MainWindow>();
  form->show();
  return QTest::qWaitForWindowActive(form.get());
}

// Destroys the window.
inline void DropWindow(std::unique_ptr<MainWindow>& form) { form.reset(); }

}  // namespace acq::test
