// SPDX-License-Identifier: MIT
#include "modal_scope.hpp"

namespace acq::win32 {
namespace {

// Gathers the thread's windows that are visible and enabled, and disables just those. The
// destructor enables that same list, so a window already disabled, as by an outer scope, stays
// disabled when this one ends.
BOOL CALLBACK AddIfEnabled(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

ModalScope::ModalScope() : previously_active_(GetActiveWindow()) {
  // The thread's top-level windows are the program's windows.
  EnumThreadWindows(GetCurrentThreadId(), AddIfEnabled, reinterpret_cast<LPARAM>(&disabled_));
  for (HWND window : disabled_) {
    EnableWindow(window, FALSE);
  }
}

ModalScope::~ModalScope() {
  for (HWND window : disabled_) {
    // A listed window may have been destroyed in the meantime.
    if (IsWindow(window)) {
      EnableWindow(window, TRUE);
    }
  }
  if (previously_active_ != nullptr && IsWindow(previously_active_)) {
    SetActiveWindow(previously_active_);
  }
}

}  // namespace acq::win32
