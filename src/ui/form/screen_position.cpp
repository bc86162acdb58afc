// SPDX-License-Identifier: MIT
#include "ui/form/screen_position.hpp"

#include <algorithm>

namespace acq::form {

// Shares out the space left around a window; `top_divisor` must not be 0. Width 800 on 640 gives
// left 0, not -80.
ScreenPosition PositionOnScreen(int screen_width, int screen_height, int width, int height,
                                int top_divisor) {
  return {std::max(0, (screen_width - width) / 2),
          std::max(0, (screen_height - height) / top_divisor)};
}

}  // namespace acq::form
