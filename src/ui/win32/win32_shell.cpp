// SPDX-License-Identifier: MIT
#include "win32_shell.hpp"

#include <cstdio>
#include <cstdlib>

#include "main_window.hpp"
#include "message_box.hpp"

namespace acq::win32 {
namespace {

// Gives the core its message boxes and its way to end the process. The boxes share Owner and
// differ in caption and icon; Stop hides the thread's windows, destroys the main one and exits
// without returning.
BOOL CALLBACK Hide(HWND window, LPARAM) {
  ShowWindow(window, SW_HIDE);
  return TRUE;
}

}  // namespace

HWND Win32Shell::Owner() const {
  HWND window = main_window_ != nullptr ? main_window_->handle() : nullptr;
  // A handle whose window is gone counts as none, and the box then opens without an owner.
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

void Win32Shell::ErrorBox(const std::string& text) {
  ShowMessageBox(Owner(), "Erreur", BoxIcon::kStop, text);
}

void Win32Shell::InformationBox(const std::string& text) {
  ShowMessageBox(Owner(), "Information", BoxIcon::kInformation, text);
}

void Win32Shell::NoticeBox(const std::string& text) {
  ShowMessageBox(Owner(), kApplicationTitle, BoxIcon::kNone, text);
}

void Win32Shell::ExceptionBox(const std::string& text) {
  ReleaseCapture();  // a window holding the mouse lets it go first
  ShowMessageBox(Owner(), kApplicationTitle, BoxIcon::kStop, text);
}

void Win32Shell::Stop() {
  EnumThreadWindows(GetCurrentThreadId(), Hide, 0);
  if (main_window_ != nullptr) {
    main_window_->DestroyWithoutClosing();
  }
  // _Exit runs no destructors or exit handlers and may leave buffers unwritten, so the C streams
  // are flushed first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace acq::win32
