#pragma once
// The application around the main window: start, event loop, stop.

#include <functional>

class QApplication;
class QIcon;

namespace acq {

class TForm1;

// Settings that have to be made before the application object exists:
// nothing is scaled for the screen's resolution.
void PrepareApplication();

// The application's title, icon, style, and Qt's own texts in French.
void SetUpApplication(QApplication& app);

// The program's icon, in every size it is drawn in.
QIcon ApplicationIcon();

// The whole run: the application with its title, the message boxes, the
// decimal separator, Form1 and the event loop. `started`, when given, is
// called once Form1 is shown, before the loop runs. Returns the exit code, 0.
int RunApplication(int& argc, char** argv, const std::function<void(TForm1&)>& started = {});

}  // namespace acq
