// SPDX-License-Identifier: MIT
#pragma once
// A 128-bit unsigned whole number in two 64-bit words: only what the number
// text's fixed-width digits need, the same code on every target. The
// compiler's 128-bit type, where it has one, serves the one wide product.

#include <bit>
#include <cstdint>
#include <type_traits>

namespace acq {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// a × b in full, from four 32-bit products: for targets without a 128-bit type.
constexpr Uint128 MultiplyWidePortable(std::uint64_t a, std::uint64_t b) noexcept {
  const std::uint64_t a_low = a & 0xFFFFFFFFU;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFU;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  // The middle column: never more than three 32-bit halves, so no overflow.
  const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFU) + (high_low & 0xFFFFFFFFU);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFU)};
}

constexpr Uint128 MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
  if (!std::is_constant_evaluated()) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
  }
#endif
  return MultiplyWidePortable(a, b);
}

// a × b, kept to 128 bits: exact when BitWidth(a) + bit_width(b) <= 128.
constexpr Uint128 MultiplyTruncated(Uint128 a, std::uint64_t b) noexcept {
  Uint128 product = MultiplyWide(a.low, b);
  product.high += a.high * b;
  return product;
}

constexpr int BitWidth(Uint128 a) noexcept {
  return a.high != 0 ? 64 + std::bit_width(a.high) : std::bit_width(a.low);
}

// a × 2^shift, for 0 <= shift < 128; bits pushed past the top are lost.
constexpr Uint128 ShiftLeft(Uint128 a, int shift) noexcept {
  if (shift == 0) return a;
  if (shift >= 64) return {a.low << (shift - 64), 0};
  return {(a.high << shift) | (a.low >> (64 - shift)), a.low << shift};
}

// floor(a / 2^shift), for 0 <= shift < 128.
constexpr Uint128 ShiftRight(Uint128 a, int shift) noexcept {
  if (shift == 0) return a;
  if (shift >= 64) return {0, a.high >> (shift - 64)};
  return {a.high >> shift, (a.low >> shift) | (a.high << (64 - shift))};
}

// Whether any of the `count` lowest bits is set, for 0 <= count <= 128.
constexpr bool LowBitsSet(Uint128 a, int count) noexcept {
  if (count == 0) return false;
  if (count >= 128) return a.high != 0 || a.low != 0;
  if (count == 64) return a.low != 0;
  if (count > 64) return a.low != 0 || (a.high << (128 - count)) != 0;
  return (a.low << (64 - count)) != 0;
}

// Bit `index` (0 the lowest), for 0 <= index < 128.
constexpr bool BitSet(Uint128 a, int index) noexcept {
  return index >= 64 ? ((a.high >> (index - 64)) & 1U) != 0 : ((a.low >> index) & 1U) != 0;
}

// Divides in place by a divisor below 2^32 and gives the remainder, in
// 32-bit steps that need no 128-bit division.
constexpr std::uint32_t DivideInPlace(Uint128& a, std::uint32_t divisor) noexcept {
  std::uint64_t remainder = 0;
  std::uint64_t* const words[2] = {&a.high, &a.low};
  for (std::uint64_t* word : words) {
    const std::uint64_t upper = (remainder << 32) | (*word >> 32);
    const std::uint64_t upper_quotient = upper / divisor;
    remainder = upper % divisor;
    const std::uint64_t lower = (remainder << 32) | (*word & 0xFFFFFFFFU);
    const std::uint64_t lower_quotient = lower / divisor;
    remainder = lower % divisor;
    *word = (upper_quotient << 32) | lower_quotient;
  }
  return static_cast<std::uint32_t>(remainder);
}

}  // namespace acq
