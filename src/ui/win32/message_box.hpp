// SPDX-License-Identifier: MIT
#pragma once
// The program's message box: a small dialog of its own, silent (the system's
// MessageBox plays a sound with its icon), with the caption and the system's
// 32x32 icon of its kind, the text wrapped at half the screen's width (each
// carriage return starting a line) and one "OK" that is both the default and
// the cancel button. Centred on the screen; modal: the program's other
// windows are disabled while it is open, and the normal cursor shows.

#include <windows.h>

#include <string>

namespace acq::win32 {

enum class BoxIcon { kNone, kStop, kInformation };

// Returns when the box has been closed, however it was closed. `owner` may
// be null.
void ShowMessageBox(HWND owner, const char* caption, BoxIcon icon, const std::string& text);

// The text as the box's label shows it: each carriage return, alone or
// followed by a line feed, ends a line.
std::string BoxLines(const std::string& text);

// The ids of the box's text and icon (its button is IDOK).
inline constexpr int kBoxTextId = 200;
inline constexpr int kBoxIconId = 201;

}  // namespace acq::win32
