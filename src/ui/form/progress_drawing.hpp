// SPDX-License-Identifier: MIT
#pragma once
// Which positions a progress bar has to be given while a transfer sets one
// for every sample (8000 with two channels): only those that change what the
// bar shows. Drawing a bar again costs far more than the transfer's own work
// for a sample, and a bar a few hundred pixels wide shows at most a few
// hundred different states over a transfer.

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

// The window's record of its bar: the position last given to the window and
// the one the bar holds, whose look is always the same.
class ProgressDrawing {
 public:
  explicit ProgressDrawing(LengthRounding rounding) : rounding_(rounding) {}

  // The bar has been given `maximum` and `position`, and its filled part is
  // `width` pixels long when full.
  void Reset(int width, int maximum, int position);

  // A new position for the window: true when the bar has to be given it
  // (its look differs from that of the position the bar holds), which the
  // bar then holds.
  bool Take(int position);

  int position() const { return position_; }  // the last one the window was given
  int held() const { return held_; }          // the last one the bar was given

 private:
  LengthRounding rounding_;
  int width_ = 0;
  int maximum_ = 0;
  int position_ = 0;
  int held_ = 0;
};

}  // namespace acq::form
