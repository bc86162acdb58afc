// SPDX-License-Identifier: MIT
#pragma once
// The window is designed in pixels of a 96 dpi display. On a display of more
// dots per inch (150 % is 144 dpi, 200 % is 192) it keeps its physical size:
// every position, size and the font are scaled by dpi / 96.

namespace acq::form {

inline constexpr int kDesignDpi = 96;

// A length scaled to `dpi`, to the nearest pixel, a half away from zero (as
// the system's MulDiv rounds).
constexpr int Scaled(int pixels, int dpi) {
  const long long product = static_cast<long long>(pixels) * dpi;
  const long long half = product >= 0 ? kDesignDpi / 2 : -kDesignDpi / 2;
  return static_cast<int>((product + half) / kDesignDpi);
}

}  // namespace acq::form
