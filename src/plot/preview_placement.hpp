// SPDX-License-Identifier: MIT
#pragma once
// Where the preview goes: beside the main window, never over it; on its
// right, else on its left, narrower when the screen's room beside it is
// short. The same for every front end, in screen pixels.

#include <algorithm>

namespace acq::plot {

struct ScreenBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

inline constexpr int kPreviewGap = 8;
// The preview's size when it opens, and the smallest it may be made.
inline constexpr int kPreviewWidth = 900;
inline constexpr int kPreviewHeight = 560;
inline constexpr int kPreviewMinimumWidth = 420;
inline constexpr int kPreviewMinimumHeight = 300;

// `main` the main window's frame, `room` the screen's work area, `preview`
// the preview's frame (its size counts), `minimum_width` the narrowest it
// may be.
inline ScreenBox PlaceBeside(const ScreenBox& main, const ScreenBox& room, ScreenBox preview,
                             int minimum_width) {
  const int right = room.Right() - main.Right() - kPreviewGap;
  const int left = main.left - room.left - kPreviewGap;
  preview.width = std::clamp(std::max(right, left), minimum_width, std::max(minimum_width, preview.width));
  preview.height = std::min(preview.height, room.height);
  preview.left = right >= left ? main.Right() + kPreviewGap : main.left - kPreviewGap - preview.width;
  preview.top = std::clamp(main.top, room.top, std::max(room.top, room.Bottom() - preview.height));
  return preview;
}

}  // namespace acq::plot
