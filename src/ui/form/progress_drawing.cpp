// SPDX-License-Identifier: MIT
#include "progress_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace acq::form {

// Decides when a bar is worth drawing again. LookOf turns a position into what is visible; Take
// compares that with the look the bar holds and, when a frame interval is set, may put a change
// off until a later Take or CatchUp delivers it. Reset supplies the width and maximum that the
// looks depend on.
ProgressLook LookOf(int position, int maximum, int width, LengthRounding rounding) {
  if (maximum <= 0) {
    return {0, true, true};
  }
  const std::int64_t steps = std::clamp(position, 0, maximum);
  const std::int64_t pixels = std::max(width, 0);
  // Position 2000 of 4000 on 305 pixels is 152.5: 152 rounded down, 153 to the nearest.
  const std::int64_t rounding_term = rounding == LengthRounding::kNearest ? maximum / 2 : 0;
  const auto length = static_cast<int>((steps * pixels + rounding_term) / maximum);
  return {length, steps == 0, steps == maximum};
}

std::chrono::nanoseconds FrameInterval(double refresh_hz) {
  constexpr double kUsualHz = 60;
  // The fallback of 60 gives 16666667 ns; the range test also keeps zero out of the division.
  const double hz = std::isfinite(refresh_hz) && refresh_hz >= 24 && refresh_hz <= 1000
                        ? refresh_hz
                        : kUsualHz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(1e9 / hz)));
}

void ProgressDrawing::Reset(int width, int maximum, int position) {
  width_ = width;
  maximum_ = maximum;
  position_ = position;
  held_ = position;
  shown_ = Look(position);
  behind_ = false;
}

bool ProgressDrawing::Take(int position) {
  position_ = position;
  const ProgressLook look = Look(position);
  const ProgressLook& shown = shown_;
  // Coming back to the look already held cancels a change put off earlier.
  if (look == shown) {
    behind_ = false;
    return false;
  }
  if (frame_.count() > 0) {
    const Clock::time_point now = now_();
    const bool first_or_last = shown.empty || look.full;
    if (!first_or_last && drawn_ && now - drawn_at_ < frame_) {
      behind_ = true;  // drawn less than a frame ago
      return false;
    }
    drawn_at_ = now;
    drawn_ = true;
  }
  held_ = position;
  shown_ = look;
  behind_ = false;
  return true;
}

void ProgressDrawing::CatchUp() {
  if (frame_.count() > 0) {
    drawn_at_ = now_();
    drawn_ = true;
  }
  held_ = position_;
  shown_ = Look(held_);
  behind_ = false;
}

}  // namespace acq::form
