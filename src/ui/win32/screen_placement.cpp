// SPDX-License-Identifier: MIT
#include "screen_placement.hpp"

#include "ui/form/screen_position.hpp"

namespace acq::win32 {

// Takes the sizes of the primary screen and of the window, and lets form::PositionOnScreen work
// out the corner. The window's size, stacking order and activation stay as they were.
void PlaceOnScreen(HWND window, int top_divisor) {
  RECT rect;
  GetWindowRect(window, &rect);
  const form::ScreenPosition position = form::PositionOnScreen(
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), rect.right - rect.left,
      rect.bottom - rect.top, top_divisor);
  SetWindowPos(window, nullptr, position.left, position.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace acq::win32
