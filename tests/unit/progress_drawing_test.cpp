// SPDX-License-Identifier: MIT
// Which positions the window gives its progress bar: only those that change
// what the bar shows, so that the bar shows at every moment what the last
// position given to the window shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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


// ------------------------------------------------ at most one drawing a frame

namespace paced {

using Clock = ProgressDrawing::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

Clock::time_point g_now{};  // the clock the drawings below read
int g_reads = 0;
Clock::time_point Now() {
  ++g_reads;
  return g_now;
}

constexpr auto kFrame = milliseconds(16);

TEST(FrameInterval, TheScreensRateOrSixty) {
  using std::chrono::nanoseconds;
  EXPECT_EQ(FrameInterval(60), nanoseconds(16666667));
  EXPECT_EQ(FrameInterval(144), nanoseconds(6944444));
  EXPECT_EQ(FrameInterval(24), nanoseconds(41666667));
  for (double unknown : {0.0, -60.0, 23.0, 1001.0, std::nan("")}) {
    EXPECT_EQ(FrameInterval(unknown), nanoseconds(16666667)) << unknown;
  }
}

// Each step: the time, the position, whether the bar is given it now, and
// the position it then holds.
struct Step {
  int at_us;
  int position;
  bool given;
  int held;
};

TEST(ProgressDrawing, OneDrawingAFrameWithTheEndsAtOnce) {
  // 8000 on 303 pixels, rounded down: a pixel every 26.4 positions.
  const Step kSteps[] = {
      {0, 1, true, 1},            // leaving empty: at once
      {100, 30, false, 1},        // a pixel further, within the frame: held back
      {200, 60, false, 1},        // still within it
      {16100, 61, true, 61},      // a frame after the last drawing: the latest
      {16200, 61, false, 61},     // the same position
      {16300, 90, false, 61},     // held back again...
      {16400, 70, false, 61},     // ...and back to the look the bar holds
      {40000, 7999, true, 7999},  // long after
      {40001, 8000, true, 8000},  // reaching full: at once
      {40002, 0, false, 8000},    // back to empty: as any other change
  };
  g_now = {};
  ProgressDrawing drawing(R::kDown, &Now);
  drawing.SetFrameInterval(kFrame);
  drawing.Reset(303, 8000, 0);
  for (const Step& step : kSteps) {
    g_now = Clock::time_point(microseconds(step.at_us));
    EXPECT_EQ(drawing.Take(step.position), step.given) << step.at_us;
    EXPECT_EQ(drawing.held(), step.held) << step.at_us;
    EXPECT_EQ(drawing.position(), step.position);
    EXPECT_EQ(drawing.behind(),
              LookOf(step.position, 8000, 303, R::kDown) != LookOf(step.held, 8000, 303, R::kDown))
        << step.at_us;
  }
  // Caught up: the bar holds the last position, and a frame starts again.
  drawing.CatchUp();
  EXPECT_EQ(drawing.held(), 0);
  EXPECT_FALSE(drawing.behind());
  EXPECT_TRUE(drawing.Take(1));  // leaving empty, at once all the same
  g_now += microseconds(10);
  EXPECT_FALSE(drawing.Take(100));
  g_now += kFrame;
  EXPECT_TRUE(drawing.Take(101));
}

TEST(ProgressDrawing, ResetKeepsTheFrameAndCatchesUp) {
  g_now = {};
  ProgressDrawing drawing(R::kNearest, &Now);
  drawing.SetFrameInterval(kFrame);
  drawing.Reset(303, 8000, 0);
  EXPECT_TRUE(drawing.Take(1));
  EXPECT_FALSE(drawing.Take(100));
  ASSERT_TRUE(drawing.behind());
  // The window gives the bar the last position with the new range.
  drawing.Reset(303, 4000, drawing.position());
  EXPECT_FALSE(drawing.behind());
  EXPECT_EQ(drawing.held(), 100);
  EXPECT_EQ(drawing.look(), LookOf(100, 4000, 303, R::kNearest));
}

// A transfer with no bus latency (a position every microsecond) and one at a
// real bus's pace (a position every 2 ms): the first is drawn a few times,
// the second at every change of look; in both the bar is never behind for
// longer than a frame, ends full, and the reset to 0 is caught up.
TEST(ProgressDrawing, WholeTransfersAtTwoPaces) {
  struct Pace {
    microseconds step;
    int most_given;
    int least_given;
  };
  const Pace kPaces[] = {{microseconds(1), 3, 2}, {microseconds(2000), 305, 300}};
  for (const Pace& pace : kPaces) {
    SCOPED_TRACE(pace.step.count());
    g_now = Clock::time_point(std::chrono::seconds(1));
    ProgressDrawing drawing(R::kDown, &Now);
    drawing.SetFrameInterval(kFrame);
    drawing.Reset(303, 8000, 0);
    int given = 0;
    Clock::time_point drawn_at = g_now;
    for (int n = 1; n <= 8000; ++n) {
      g_now += pace.step;
      if (drawing.Take(n)) {
        ++given;
        drawn_at = g_now;
      }
      ASSERT_TRUE(!drawing.behind() || g_now - drawn_at < kFrame) << n;
    }
    EXPECT_EQ(drawing.held(), 8000);
    EXPECT_LE(given, pace.most_given);
    EXPECT_GE(given, pace.least_given);
    g_now += microseconds(1);
    drawing.Take(0);
    drawing.CatchUp();
    EXPECT_EQ(drawing.held(), 0);
  }
}

TEST(ProgressDrawing, WithoutAFrameTheClockIsNotRead) {
  g_reads = 0;
  ProgressDrawing drawing(R::kDown, &Now);
  drawing.Reset(303, 8000, 0);
  for (int n = 1; n <= 8000; ++n) {
    drawing.Take(n);
  }
  drawing.CatchUp();
  EXPECT_EQ(g_reads, 0);
  EXPECT_EQ(drawing.held(), 8000);
}

}  // namespace paced

}  // namespace
}  // namespace acq::form
