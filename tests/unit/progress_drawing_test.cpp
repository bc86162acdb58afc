// SPDX-License-Identifier: MIT
// Which positions the window gives its progress bar: only those that change
// what the bar shows, so that the bar shows at every moment what the last
// position given to the window shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ui/form/progress_drawing.hpp"

namespace acq::form {
namespace {

using R = LengthRounding;

struct LookCase {
  int position;
  int maximum;
  int width;
  R rounding;
  ProgressLook look;
};

TEST(ProgressLook, LengthEndsAndRounding) {
  const LookCase kCases[] = {
      // Empty and full: the ends are told apart from their neighbours.
      {0, 8000, 303, R::kDown, {0, true, false}},
      {1, 8000, 303, R::kDown, {0, false, false}},
      {7999, 8000, 303, R::kDown, {302, false, false}},
      {8000, 8000, 303, R::kDown, {303, false, true}},
      // Down: 27 x 303 / 8000 = 1.02; nearest: 13 x 303 / 8000 = 0.49, 14 -> 0.53.
      {26, 8000, 303, R::kDown, {0, false, false}},
      {27, 8000, 303, R::kDown, {1, false, false}},
      {13, 8000, 303, R::kNearest, {0, false, false}},
      {14, 8000, 303, R::kNearest, {1, false, false}},
      // An exact half goes up, as MulDiv rounds: 1 x 3 / 2 = 1.5.
      {1, 2, 3, R::kNearest, {2, false, false}},
      {1, 2, 3, R::kDown, {1, false, false}},
      // Outside the range: as its nearest end.
      {9000, 8000, 303, R::kDown, {303, false, true}},
      {-5, 8000, 303, R::kNearest, {0, true, false}},
      // The largest range and position (16-bit), without overflow.
      {65535, 65535, 4000, R::kNearest, {4000, false, true}},
      {65534, 65535, 4000, R::kDown, {3999, false, false}},
      // No range: one look; no width: only the ends differ.
      {0, 0, 303, R::kDown, {0, true, true}},
      {5, 0, 303, R::kNearest, {0, true, true}},
      {5, 10, 0, R::kDown, {0, false, false}},
  };
  for (const LookCase& c : kCases) {
    EXPECT_EQ(LookOf(c.position, c.maximum, c.width, c.rounding), c.look)
        << c.position << " of " << c.maximum << " on " << c.width << " pixels";
  }
}

struct RunCase {
  int maximum;
  int width;
  R rounding;
};

// A transfer's positions 1..maximum then the reset to 0: every position
// that changes the look is given to the bar, no other one, and the bar's
// look is at every moment the last position's.
TEST(ProgressDrawing, GivesTheBarEachChangeOfLookOnly) {
  const RunCase kCases[] = {
      {8000, 303, R::kDown},    {8000, 303, R::kNearest}, {4000, 303, R::kNearest},
      {4000, 606, R::kDown},    {4000, 8000, R::kDown},   {8000, 1, R::kNearest},
      {0, 303, R::kDown},
  };
  for (const RunCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.maximum << " on " << c.width << " pixels");
    ProgressDrawing drawing(c.rounding);
    drawing.Reset(c.width, c.maximum, 0);
    std::vector<int> positions;
    for (int n = 1; n <= c.maximum; ++n) {
      positions.push_back(n);
    }
    positions.push_back(0);

    int given = 0;
    ProgressLook before = LookOf(0, c.maximum, c.width, c.rounding);
    for (int position : positions) {
      const ProgressLook look = LookOf(position, c.maximum, c.width, c.rounding);
      const bool changed = drawing.Take(position);
      ASSERT_EQ(changed, look != before) << position;
      given += changed ? 1 : 0;
      EXPECT_EQ(drawing.position(), position);
      ASSERT_EQ(LookOf(drawing.held(), c.maximum, c.width, c.rounding), look) << position;
      before = look;
    }
    // At most one for each pixel of length, each end and the reset.
    const int lengths = c.maximum > 0 ? std::min(c.width, c.maximum) : -3;
    EXPECT_LE(given, lengths + 3);
  }
}

TEST(ProgressDrawing, ResetHoldsThePositionGiven) {
  ProgressDrawing drawing(R::kDown);
  drawing.Reset(303, 8000, 1);
  EXPECT_FALSE(drawing.Take(20));
  EXPECT_EQ(drawing.held(), 1);
  // A new range: the bar has been given the range and the last position.
  drawing.Reset(303, 4000, drawing.position());
  EXPECT_EQ(drawing.held(), 20);
  EXPECT_TRUE(drawing.Take(20 + 4000 / 303));  // a pixel further at the new scale
}

}  // namespace
}  // namespace acq::form
