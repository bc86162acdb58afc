// SPDX-License-Identifier: MIT
#pragma once
// The program's cursor: the hourglass over every window of the program while
// a transfer waits on the instrument, the windows' own cursors otherwise.

#include <windows.h>

namespace acq::win32 {

class ProgramCursor {
 public:
  // Shows the hourglass (or ends it) at once, without waiting for the mouse
  // to move. Setting the shape that is already set does nothing.
  static void SetWait(bool wait);
  static bool Wait();

  // For a window's WM_SETCURSOR: true when the program's cursor was shown,
  // so the window's own must not be.
  static bool OnSetCursor();
};

// The normal cursor while a box or a dialog is open, and the program's
// cursor again once it is closed.
class NormalCursorScope {
 public:
  NormalCursorScope() : wait_(ProgramCursor::Wait()) { ProgramCursor::SetWait(false); }
  ~NormalCursorScope() { ProgramCursor::SetWait(wait_); }
  NormalCursorScope(const NormalCursorScope&) = delete;
  NormalCursorScope& operator=(const NormalCursorScope&) = delete;

 private:
  bool wait_;
};

}  // namespace acq::win32
