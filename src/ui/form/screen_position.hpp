// SPDX-License-Identifier: MIT
#pragma once
// Where the program's windows first appear on the screen.

namespace acq::form {

// The divisor of the top offset: the main window and the message boxes are
// centred; the save dialog sits across the middle, a third of the way down.
inline constexpr int kCentredTopDivisor = 2;
inline constexpr int kSaveDialogTopDivisor = 3;

struct ScreenPosition {
  int left = 0;
  int top = 0;
  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

// The position of a window's outer frame, `width` x `height` pixels, on a
// whole screen (not its work area) of `screen_width` x `screen_height`,
// relative to the screen's corner: Left = (screen width - width) div 2 and
// Top = (screen height - height) div `top_divisor`, each division rounding
// toward zero and a negative result giving 0.
ScreenPosition PositionOnScreen(int screen_width, int screen_height, int width, int height,
                                int top_divisor);

}  // namespace acq::form
