// SPDX-License-Identifier: MIT
#include "application.hpp"

#include <commctrl.h>

#include "common/shell.hpp"
#include "main_window.hpp"
#include "output/decimal_separator.hpp"
#include "win32_shell.hpp"

namespace acq::win32 {

// Runs the program around one main window, from the registration of its class to the end of its
// message loop. The shell is installed before the window is built and the former one put back only
// after the window's scope has ended, so it is in place throughout the window's life.
void PrepareApplication(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  MainWindow::RegisterWindowClass(instance);
}

int RunMessageLoop(MainWindow& window) {
  MSG message;
  // Ends on WM_QUIT, which gives 0, and on an error, which gives -1.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

int RunApplication(HINSTANCE instance, const std::function<void(MainWindow&)>& started) {
  PrepareApplication(instance);
  Win32Shell shell;
  Shell* previous_shell = SetShell(&shell);
  ReadDecimalSeparator();

  int exit_code;
  {
    MainWindow window;
    shell.SetMainWindow(&window);
    window.Show();
    if (started) {
      started(window);
    }
    exit_code = RunMessageLoop(window);
    // The shell outlives the window, so it lets go of the pointer before the scope destroys the
    // window.
    shell.SetMainWindow(nullptr);
  }
  SetShell(previous_shell);
  return exit_code;
}

}  // namespace acq::win32
