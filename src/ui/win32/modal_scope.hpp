// SPDX-License-Identifier: MIT
#pragma once
// While a box or the save dialog is open: every other window of the program
// disabled, the normal cursor shown; afterwards the windows enabled again,
// the window that was active before activated again, and the program's
// cursor back.

#include <windows.h>

#include <vector>

#include "program_cursor.hpp"

namespace acq::win32 {

class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  HWND previously_active_;
  std::vector<HWND> disabled_;
  NormalCursorScope cursor_;
};

}  // namespace acq::win32
