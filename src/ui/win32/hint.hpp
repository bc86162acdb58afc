// SPDX-License-Identifier: MIT
#pragma once
// The hint of a control: a tooltip that appears just below it once the
// mouse pointer has rested on it for a while, and goes away after a time,
// when the pointer leaves, or at a key press or a click.

#include <windows.h>

namespace acq::win32 {

class Hint {
 public:
  // `owner` gets the tooltip's notifications and passes them to OnNotify.
  Hint(HWND owner, HWND control, const char* text, int delay_ms, int duration_ms);
  ~Hint();
  Hint(const Hint&) = delete;
  Hint& operator=(const Hint&) = delete;

  HWND window() const { return tooltip_; }

  // Hides the hint (a key was pressed).
  void Hide();

  // For the owner's WM_NOTIFY; true when the notification was the hint's and
  // `result` holds the answer.
  bool OnNotify(const NMHDR& header, LRESULT& result);

 private:
  HWND control_;
  HWND tooltip_;
};

}  // namespace acq::win32
