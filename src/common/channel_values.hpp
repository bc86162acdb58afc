// SPDX-License-Identifier: MIT
#pragma once
// What the instrument sends for one channel, and what is derived from it:
// shared by the channel protocol, the transfer command and the file's text.

#include <array>
#include <cstddef>
#include <cstdint>

namespace acq {

inline constexpr int kSamplesPerChannel = 4000;

// The 8 values read after a channel's samples, in order of arrival.
using ParameterBlock = std::array<std::int32_t, 8>;

// The positions in a parameter block.
enum ParameterPosition : std::size_t {
  kResetVZero = 0,
  kResetHZero = 1,
  kNothing = 2,  // "Rien"
  kHZero = 3,
  kVerticalDigit = 4,
  kVerticalPower = 5,
  kHorizontalDigit = 6,
  kHorizontalPower = 7,
};

// The values derived from a parameter block.
struct ChannelScales {
  double vertical = 0;
  double horizontal = 0;
  std::int32_t h_zero = 0;
};

}  // namespace acq
