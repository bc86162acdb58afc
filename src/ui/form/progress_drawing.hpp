// SPDX-License-Identifier: MIT
#pragma once
// Which positions a progress bar has to be given while a transfer sets one
// for every sample (8000 with two channels): only those that change what the
// bar shows, and, when those come faster than the screen shows pictures, no
// more than one a frame. Drawing a bar again costs far more than the
// transfer's own work for a sample, and a bar a few hundred pixels wide shows
// at most a few hundred different states over a transfer.

#include <chrono>

namespace acq::form {

// How a toolkit turns a position into the length of the bar's filled part:
// rounded down (Qt's styles) or to the nearest pixel (the system's control,
// as MulDiv rounds).
enum class LengthRounding { kDown, kNearest };

// What a bar shows for a position: the length of its filled part, in pixels,
// and whether it is empty or full (a style may draw either end apart, a full
// bar without the edge of its filled part, say).
struct ProgressLook {
  int length = 0;
  bool empty = true;
  bool full = false;
  friend bool operator==(const ProgressLook&, const ProgressLook&) = default;
};

// The look of `position` (taken within 0..maximum) on a bar whose filled
// part is `width` pixels long when full. A maximum of 0 or less has one
// look whatever the position.
ProgressLook LookOf(int position, int maximum, int width, LengthRounding rounding);

// The shortest time between two drawings of a bar whose screen shows
// `refresh_hz` pictures a second: one frame. A rate that is not a usual
// one (none known, below 24 or above 1000) counts as 60.
std::chrono::nanoseconds FrameInterval(double refresh_hz);

// The window's record of its bar: the position last given to the window and
// the one the bar holds.
//
// Every change of look is given to the bar at once, unless the frame
// interval is set and the bar was drawn less than one frame ago: the bar
// then keeps its position for the moment (it is `behind`), and the next
// change that comes a frame or more after the last drawing gives it the
// latest position. The bar leaving empty and reaching full are always given
// at once: the first movement and the full bar, which stays while the file
// is written, are seen as they come. A window whose bar is behind catches up
// (`CatchUp`) before the bar is drawn for any other reason and before
// anything else of the bar changes (shown, hidden, given a range).
class ProgressDrawing {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFunction = Clock::time_point (*)();

  explicit ProgressDrawing(LengthRounding rounding, NowFunction now = &Clock::now)
      : rounding_(rounding), now_(now) {}

  // At most one drawing a frame (see FrameInterval); zero, the default,
  // gives the bar every change of look at once.
  void SetFrameInterval(std::chrono::nanoseconds interval) { frame_ = interval; }

  // The bar has been given `maximum` and `position`, and its filled part is
  // `width` pixels long when full.
  void Reset(int width, int maximum, int position);

  // A new position for the window: true when the bar has to be given it and
  // drawn now (its look differs from that of the position the bar holds,
  // and the frame allows it), which the bar then holds.
  bool Take(int position);

  // The bar holds a position whose look differs from the last one the
  // window was given.
  bool behind() const { return behind_; }

  // The bar is given the last position and drawn now.
  void CatchUp();

  // What the bar shows: the look of the position it holds.
  ProgressLook look() const { return shown_; }

  int position() const { return position_; }  // the last one the window was given
  int held() const { return held_; }          // the last one the bar was given

 private:
  ProgressLook Look(int position) const { return LookOf(position, maximum_, width_, rounding_); }

  LengthRounding rounding_;
  NowFunction now_;
  std::chrono::nanoseconds frame_{0};
  Clock::time_point drawn_at_{};  // when the bar was last given a position
  bool drawn_ = false;            // ... once at least
  int width_ = 0;
  int maximum_ = 0;
  int position_ = 0;
  int held_ = 0;
  ProgressLook shown_{0, true, true};  // the look of held_ (no range yet: one look)
  bool behind_ = false;
};

}  // namespace acq::form
