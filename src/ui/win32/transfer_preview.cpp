// SPDX-License-Identifier: MIT
#include "transfer_preview.hpp"

#include <memory>

#include "plot/preview_placement.hpp"
#include "plot/preview_setting.hpp"
#include "preview_window.hpp"

namespace acq::win32 {

namespace {

// Shows the file of the latest transfer in a single preview window, reused while the program runs.
// ShowTransferPreview notes the main window and the file and starts a timer; ShowPending then runs
// from the message loop, makes the preview on first use and opens the file in it. When two
// requests come before the timer fires, the later file is the one shown.
std::unique_ptr<PreviewWindow> preview;
HWND owner = nullptr;
std::filesystem::path pending;

// Beside the main window, never over it.
void PlaceBeside(HWND window, HWND main_window) {
  RECT main{}, own{};
  GetWindowRect(main_window, &main);
  GetWindowRect(window, &own);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(main_window, MONITOR_DEFAULTTONEAREST), &monitor);
  // The work area, which leaves out the taskbar.
  const RECT& room = monitor.rcWork;
  auto box = [](const RECT& rect) {
    return plot::ScreenBox{static_cast<int>(rect.left), static_cast<int>(rect.top),
                           static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top)};
  };
  const plot::ScreenBox placed = plot::PlaceBeside(box(main), box(room), box(own), plot::kPreviewMinimumWidth);
  SetWindowPos(window, nullptr, placed.left, placed.top, placed.width, placed.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CALLBACK ShowPending(HWND, UINT, UINT_PTR timer, DWORD) {
  // A timer repeats until it is killed; this makes it fire once per request.
  KillTimer(nullptr, timer);
  // A main window closed meanwhile shows nothing more.
  if (owner == nullptr || !IsWindow(owner) || !IsWindowVisible(owner)) return;
  if (!preview) preview = std::make_unique<PreviewWindow>(GetModuleHandleW(nullptr), false);
  // True on first use and after the user has closed the preview. An open window is not placed
  // again, so it stays where the user moved it.
  const bool is_new = preview->handle() == nullptr;
  preview->OpenFile(pending);
  if (is_new) {
    preview->Show(SW_HIDE);
    PlaceBeside(preview->handle(), owner);
  }
  preview->Show(SW_SHOWNOACTIVATE);
  InvalidateRect(preview->handle(), nullptr, FALSE);
}

}  // namespace

void ShowTransferPreview(HWND main_window, const std::filesystem::path& file) {
  if (!plot::PreviewFollowsTransfers()) return;
  owner = main_window;
  pending = file;
  SetTimer(nullptr, 0, 0, ShowPending);
}

PreviewWindow* TransferPreviewWindow() { return preview.get(); }

}  // namespace acq::win32
