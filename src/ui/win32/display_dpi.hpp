// SPDX-License-Identifier: MIT
#pragma once
// The display's dots per inch, for a program that is aware of each
// monitor's own (its manifest says so): the window and the boxes are laid
// out at the dpi of the monitor they are on, scaled from the design's 96.
// The functions that take a dpi appeared with Windows 10; on an older
// system the system's own dpi serves, through the older calls.

#include <windows.h>

namespace acq::win32 {

// The dpi of the monitor the window is on; the system's before Windows 10.
int WindowDpi(HWND window);
// The system's dpi: the primary monitor's when the user logged on.
int SystemDpi();

// The outer size of a window of that style whose client area is
// `client_width` x `client_height`, its frame and title bar at `dpi`.
SIZE OuterSize(int client_width, int client_height, DWORD style, DWORD ex_style, int dpi);

// A system metric (SM_CYBORDER...) at `dpi`.
int MetricAt(int index, int dpi);

// The system's message font at `dpi`.
LOGFONTA MessageFontAt(int dpi);

}  // namespace acq::win32
