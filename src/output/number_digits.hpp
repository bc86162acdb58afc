// SPDX-License-Identifier: MIT
#pragma once
// The significant digits behind a number text, found two ways: in fixed-width
// 128-bit arithmetic for the values it can do exactly (all the values a
// transfer prints in practice), and by the full decimal expansion for any
// other. Both give the same digits; the tests hold them to that.

#include <cstdint>
#include <cstring>
#include <string>

#include "output/number_text.hpp"

namespace acq::detail {

// |v| rounded to 18 significant digits (to nearest, ties to even), then cut
// to 15 (the 15th raised when the 16th is 5 or more), trailing zeros
// dropped: |v| ≈ 0.d1…dcount × 10^exponent, d1 not zero. Room for 16
// characters, for the 128-bit path's whole-word writes.
struct NumberDigits {
  char digits[16] = {};
  int count = 0;
  int exponent = 0;
};

// The fields of an x87 extended value: a 64-bit significand with its
// leading bit, a 15-bit biased exponent and the sign.
struct ExtendedParts {
  std::uint64_t significand = 0;
  int biased_exponent = 0;
  bool negative = false;
};

inline ExtendedParts PartsOf(Extended value) noexcept {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &value, sizeof value);
  ExtendedParts parts;
  std::uint16_t sign_and_exponent = 0;
  std::memcpy(&parts.significand, bytes, 8);
  std::memcpy(&sign_and_exponent, bytes + 8, 2);
  parts.biased_exponent = sign_and_exponent & 0x7FFF;
  parts.negative = (sign_and_exponent & 0x8000) != 0;
  return parts;
}

// The digits of |v| in 128-bit arithmetic; false, with `digits`
// unspecified, when v is zero, not a normal number, or outside what that
// arithmetic can do exactly. It always can for 10^-10 <= |v| < 2^128, and
// further down for values whose significand has trailing zero bits.
bool FixedWidthDigits(const ExtendedParts& value, NumberDigits& digits) noexcept;

inline bool FixedWidthDigits(Extended value, NumberDigits& digits) noexcept {
  return FixedWidthDigits(PartsOf(value), digits);
}

// The digits of any finite, positive magnitude, from its exact decimal
// expansion (a big integer on the heap).
NumberDigits ExpandedDigits(Extended magnitude);

// NumberText from the expanded digits alone: the reference the fixed-width
// path is checked against.
std::string ExpandedNumberText(Extended value, char decimal_separator);

}  // namespace acq::detail
