// SPDX-License-Identifier: MIT
#pragma once
// Places a window on the whole screen by the form's rule (ui/form/screen_position.hpp).

#include <windows.h>

namespace acq::win32 {

// Moves the window, keeping its size: across the middle of the screen, and
// down by (screen height - window height) div `top_divisor`.
void PlaceOnScreen(HWND window, int top_divisor);

}  // namespace acq::win32
