// SPDX-License-Identifier: MIT
#include "program_cursor.hpp"

namespace acq::win32 {
namespace {

bool g_wait = false;

HCURSOR WaitCursor() { return LoadCursor(nullptr, IDC_WAIT); }

}  // namespace

bool ProgramCursor::Wait() { return g_wait; }

void ProgramCursor::SetWait(bool wait) {
  if (wait == g_wait) {
    return;
  }
  g_wait = wait;
  if (wait) {
    SetCursor(WaitCursor());
    return;
  }
  // The window under the pointer, when it is one of ours, shows its own
  // cursor again as if the mouse had moved.
  POINT point;
  if (GetCursorPos(&point)) {
    HWND under = WindowFromPoint(point);
    if (under != nullptr && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
      const LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
      SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                   MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
      return;
    }
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

bool ProgramCursor::OnSetCursor() {
  if (!g_wait) {
    return false;
  }
  SetCursor(WaitCursor());
  return true;
}

}  // namespace acq::win32
