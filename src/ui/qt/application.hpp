// SPDX-License-Identifier: MIT
#pragma once
// The application around the main window: start, event loop, stop.

#include <functional>

class QApplication;
class QIcon;

namespace acq {

class MainWindow;

// The application's title, icon, style, and Qt's own texts in French.
void SetUpApplication(QApplication& app);

// The program's icon, in every size it is drawn in.
QIcon ApplicationIcon();

// The whole run: the application with its title, the message boxes, the
// decimal separator, the main window and the event loop. `started`, when
// given, is called once the main window is shown, before the loop runs.
// Returns the exit code, 0.
int RunApplication(int& argc, char** argv, const std::function<void(MainWindow&)>& started = {});

}  // namespace acq
