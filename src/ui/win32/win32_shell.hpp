// SPDX-License-Identifier: MIT
#pragma once
// The message boxes and the stop of the program, for the core (common/shell.hpp).

#include <windows.h>

#include "common/shell.hpp"

namespace acq::win32 {

class MainWindow;

class Win32Shell final : public Shell {
 public:
  // The boxes are owned by the main window once there is one.
  void SetMainWindow(MainWindow* window) { main_window_ = window; }

  void ErrorBox(const std::string& text) override;
  void InformationBox(const std::string& text) override;
  void NoticeBox(const std::string& text) override;
  void ExceptionBox(const std::string& text) override;
  // Hides the program's windows, destroys the main window without its close
  // handler, and ends the process with exit code 0.
  [[noreturn]] void Stop() override;

 private:
  HWND Owner() const;

  MainWindow* main_window_ = nullptr;
};

}  // namespace acq::win32
