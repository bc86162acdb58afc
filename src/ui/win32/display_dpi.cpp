// SPDX-License-Identifier: MIT
#include "display_dpi.hpp"

#include "ui/form/display_scale.hpp"

namespace acq::win32 {
namespace {

// A function of user32 that a system may lack, looked up once.
template <typename Function>
Function User32(const char* name) {
  // user32 is already loaded in a window program; GetModuleHandleW adds no reference, so there is
  // nothing to free.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 != nullptr
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
             : nullptr;
}

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : form::kDesignDpi;
}

int WindowDpi(HWND window) {
  // Being static, the pointer is looked up on the first call only, and a null result is kept too.
  static const auto dpi_for_window = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  // 0 stands both for a system without the function and for a window it rejects; either way the
  // system's dpi is used.
  const int dpi = dpi_for_window != nullptr ? static_cast<int>(dpi_for_window(window)) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

SIZE OuterSize(int client_width, int client_height, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust_for_dpi =
      User32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, client_width, client_height};
  // When the function is lacking or fails, the older call sizes the frame without regard to `dpi`.
  // FALSE means the window has no menu bar.
  if (adjust_for_dpi == nullptr ||
      !adjust_for_dpi(&rect, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  // The frame pushes left and top below zero, so the size is a difference: a 400 x 300 client with
  // 8-pixel borders and 31 pixels on top gives {-8, -31, 408, 308}, hence 416 x 339.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int MetricAt(int index, int dpi) {
  static const auto metric_for_dpi = User32<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
  return metric_for_dpi != nullptr ? metric_for_dpi(index, static_cast<UINT>(dpi))
                                   : GetSystemMetrics(index);
}

// The metrics that SystemParametersInfo gives are those of the system's dpi.
LOGFONTA MessageFontAt(int dpi) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTA font = metrics.lfMessageFont;
  // MulDiv rounds and keeps the sign, which matters as a negative height means character height:
  // -12 at a system dpi of 96 becomes -18 at 144.
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  return font;
}

}  // namespace acq::win32
