// SPDX-License-Identifier: MIT
#include "progress_drawing.hpp"

#include <algorithm>
#include <cstdint>

namespace acq::form {

ProgressLook LookOf(int position, int maximum, int width, LengthRounding rounding) {
  if (maximum <= 0) {
    return {0, true, true};
  }
  const std::int64_t steps = std::clamp(position, 0, maximum);
  const std::int64_t pixels = std::max(width, 0);
  const std::int64_t rounding_term = rounding == LengthRounding::kNearest ? maximum / 2 : 0;
  const auto length = static_cast<int>((steps * pixels + rounding_term) / maximum);
  return {length, steps == 0, steps == maximum};
}

void ProgressDrawing::Reset(int width, int maximum, int position) {
  width_ = width;
  maximum_ = maximum;
  position_ = position;
  held_ = position;
}

bool ProgressDrawing::Take(int position) {
  position_ = position;
  if (LookOf(position, maximum_, width_, rounding_) == LookOf(held_, maximum_, width_, rounding_)) {
    return false;
  }
  held_ = position;
  return true;
}

}  // namespace acq::form
