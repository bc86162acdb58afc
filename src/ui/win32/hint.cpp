// SPDX-License-Identifier: MIT
#include "hint.hpp"

#include <commctrl.h>

namespace acq::win32 {

// Attaches a tooltip to one control and sets its place each time it shows. The constructor creates
// the tooltip window, registers the control as its tool and sets the delays; the destructor
// destroys it. Notifications go to `owner`, whose window procedure must pass them to OnNotify for
// the placing to happen.
Hint::Hint(HWND owner, HWND control, const char* text, int delay_ms, int duration_ms)
    : control_(control),
      tooltip_(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               GetModuleHandleA(nullptr), nullptr)) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  // The tooltip watches the control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  // With TTF_IDISHWND the tool's id is the control's window handle.
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text);
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(delay_ms, 0));
  SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(duration_ms, 0));
}

Hint::~Hint() { DestroyWindow(tooltip_); }

void Hint::Hide() { SendMessageA(tooltip_, TTM_POP, 0, 0); }

bool Hint::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != tooltip_ || header.code != TTN_SHOW) {
    return false;
  }
  // Just below the control, at the pointer's left.
  RECT control;
  GetWindowRect(control_, &control);
  // The control's left edge serves if the pointer's position can't be read.
  POINT pointer{control.left, control.bottom};
  GetCursorPos(&pointer);
  SetWindowPos(tooltip_, nullptr, pointer.x, control.bottom, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Without TRUE as the answer to TTN_SHOW, the tooltip would move itself back to its default
  // place.
  result = TRUE;  // placed here
  return true;
}

}  // namespace acq::win32
