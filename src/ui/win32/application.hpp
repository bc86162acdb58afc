// SPDX-License-Identifier: MIT
#pragma once
// The program around the main window: the common controls, the shell of
// boxes, the decimal separator, the window shown, and the message loop.

#include <windows.h>

#include <functional>

namespace acq::win32 {

class MainWindow;

// Registers what the window needs; once per process, before any window.
void PrepareApplication(HINSTANCE instance);

// Runs the window's messages until the window has been destroyed, then
// returns the exit code, 0.
int RunMessageLoop(MainWindow& window);

// The whole program: the window built and shown, `started` (for tests) run
// once it is shown, the message loop, the stop. Returns the exit code, 0.
int RunApplication(HINSTANCE instance, const std::function<void(MainWindow&)>& started = {});

}  // namespace acq::win32
