// SPDX-License-Identifier: MIT
// The digits of a number text in 128-bit arithmetic. A magnitude v is
// m × 2^e with a 64-bit whole m. For the k that brings v to 18 digits,
// v × 10^k = m × 5^k × 2^(e+k) is computed exactly: its whole part, and how
// the part cut off compares with one half, which is all the 18-digit
// rounding needs. No heap, no big integer; magnitudes whose product would
// not fit in 128 bits are declined.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "output/number_digits.hpp"
#include "output/uint128.hpp"

namespace acq::detail {

namespace {

// 5^0 … 5^55, the powers of five below 2^128.
constexpr int kLargestPowerOfFive = 55;
constexpr auto kPowersOfFive = [] {
  std::array<Uint128, kLargestPowerOfFive + 1> powers{};
  powers[0] = {0, 1};
  for (std::size_t k = 1; k < powers.size(); ++k) {
    powers[k] = MultiplyTruncated(powers[k - 1], 5);
  }
  return powers;
}();

constexpr std::uint64_t kTenTo14 = 100000000000000ULL;
constexpr std::uint64_t kTenTo15 = 1000000000000000ULL;
constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;

// What was cut off a whole number, against one half of its last unit.
enum class CutOff { kNothing, kBelowHalf, kHalf, kAboveHalf };

struct Scaled {
  std::uint64_t whole = 0;  // floor(v × 10^k)
  CutOff cut_off = CutOff::kNothing;
};

// The cut-off when one more decimal digit `digit` is dropped in front of
// what was cut off already (`more`: whether that was anything).
constexpr CutOff CutOffAfterDigit(std::uint64_t digit, bool more) noexcept {
  if (digit > 5) return CutOff::kAboveHalf;
  if (digit == 5) return more ? CutOff::kAboveHalf : CutOff::kHalf;
  if (digit > 0) return CutOff::kBelowHalf;
  return more ? CutOff::kBelowHalf : CutOff::kNothing;
}

void DropOneDigit(Scaled& scaled) noexcept {
  const std::uint64_t digit = scaled.whole % 10;
  scaled.whole /= 10;
  scaled.cut_off = CutOffAfterDigit(digit, scaled.cut_off != CutOff::kNothing);
}

// v × 10^k for k >= 0: m × 5^k, shifted by 2^(e+k).
bool ScaleUp(std::uint64_t m, int e, int k, Scaled& scaled) noexcept {
  if (k > kLargestPowerOfFive) return false;
  const Uint128 power = kPowersOfFive[static_cast<std::size_t>(k)];
  if (std::bit_width(m) + BitWidth(power) > 128) return false;
  const Uint128 product = MultiplyTruncated(power, m);
  const int shift = e + k;
  if (shift >= 0) {
    // A whole number below 10^19: it fits in 64 bits with its shift.
    if (product.high != 0 || std::bit_width(product.low) + shift > 64) return false;
    scaled = {product.low << shift, CutOff::kNothing};
    return true;
  }
  const int cut = -shift;
  if (cut >= 128) return false;
  const Uint128 whole = ShiftRight(product, cut);
  if (whole.high != 0) return false;
  const bool half_bit = BitSet(product, cut - 1);
  const bool below_half = LowBitsSet(product, cut - 1);
  scaled.whole = whole.low;
  scaled.cut_off = half_bit ? (below_half ? CutOff::kAboveHalf : CutOff::kHalf)
                            : (below_half ? CutOff::kBelowHalf : CutOff::kNothing);
  return true;
}

// v / 10^j for j >= 1: the whole part of v, then j digits dropped, all but
// the last nine at a time.
bool ScaleDown(std::uint64_t m, int e, int j, Scaled& scaled) noexcept {
  Uint128 whole;
  bool more = false;
  if (e >= 0) {
    if (std::bit_width(m) + e > 128) return false;
    whole = ShiftLeft(Uint128{0, m}, e);
  } else {
    if (-e >= 64) return false;
    whole = {0, m >> -e};
    more = (m << (64 + e)) != 0;
  }
  constexpr std::uint32_t kTenTo[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  for (int left = j - 1; left > 0;) {
    const int step = left < 9 ? left : 9;
    more = DivideInPlace(whole, kTenTo[step]) != 0 || more;
    left -= step;
  }
  const std::uint32_t digit = DivideInPlace(whole, 10);
  if (whole.high != 0) return false;
  scaled = {whole.low, CutOffAfterDigit(digit, more)};
  return true;
}

bool Scale(std::uint64_t m, int e, int k, Scaled& scaled) noexcept {
  return k >= 0 ? ScaleUp(m, e, k, scaled) : ScaleDown(m, e, -k, scaled);
}

// The eight decimal digits of value < 10^8 as byte values 0..9, the first
// digit in the lowest byte: halves, then pairs, then digits, each step done
// in all the lanes of one 64-bit word at once.
constexpr std::uint64_t EightDigitBytes(std::uint32_t value) noexcept {
  const std::uint64_t halves = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
  const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007FU;  // lane / 100
  const std::uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000FU;  // lane / 10
  return tens | (pairs - 10 * tens) << 8;
}
static_assert(EightDigitBytes(12345678) == 0x0807060504030201U);
static_assert(EightDigitBytes(99999999) == 0x0909090909090909U);

// The 15 digits of 10^14 <= value < 10^15 at out[0..14] (out[15] is
// overwritten too), and how many are left without the trailing zeros.
int WriteFifteenDigits(std::uint64_t value, char* out) noexcept {
  static_assert(std::endian::native == std::endian::little);
  const std::uint64_t first = EightDigitBytes(static_cast<std::uint32_t>(value / 100000000U));
  const std::uint64_t last = EightDigitBytes(static_cast<std::uint32_t>(value % 100000000U));
  // `first` is 0 and digits 1 to 7, `last` digits 8 to 15.
  constexpr std::uint64_t kZeroCharacters = 0x3030303030303030U;
  const std::uint64_t words[2] = {(first >> 8 | last << 56) | kZeroCharacters,
                                  last >> 8 | kZeroCharacters};
  std::memcpy(out, words, sizeof words);
  // Trailing zero digits are leading zero bytes; the first digit is not zero.
  if (last != 0) {
    return 15 - std::countl_zero(last) / 8;
  }
  return 7 - std::countl_zero(first) / 8;
}

}  // namespace

bool FixedWidthDigits(const ExtendedParts& value, NumberDigits& digits) noexcept {
  std::uint64_t m = value.significand;
  const int biased = value.biased_exponent;
  if (biased == 0 || biased == 0x7FFF || (m >> 63) == 0) return false;

  // 2^binary <= v < 2^(binary+1); 128 bits reach no further either way.
  const int binary = biased - 16383;
  if (binary < -130 || binary > 127) return false;
  // The number of integer digits of 2^binary, floor(binary × log10 2) + 1
  // (exact for |binary| <= 1000); v has that many or one more.
  int exponent = ((binary * 78913) >> 18) + 1;

  int e = binary - 63;
  const int trailing = std::countr_zero(m);
  m >>= trailing;
  e += trailing;

  Scaled scaled;
  int k = 18 - exponent;
  if (!Scale(m, e, k, scaled)) {
    // With one digit more, one power of ten less may fit.
    --k;
    ++exponent;
    if (!Scale(m, e, k, scaled)) return false;
  }
  if (scaled.whole >= kTenTo18) {
    DropOneDigit(scaled);
    ++exponent;
  }
  if (scaled.whole < kTenTo17 || scaled.whole >= kTenTo18) return false;

  // To nearest at 18 digits, ties to even; a carry out makes 10^18.
  std::uint64_t whole = scaled.whole;
  if (scaled.cut_off == CutOff::kAboveHalf ||
      (scaled.cut_off == CutOff::kHalf && (whole & 1U) != 0)) {
    ++whole;
  }
  // Then cut to 15 digits, raised when the 16th is 5 or more.
  std::uint64_t fifteen = whole / 1000;
  if (whole % 1000 >= 500) {
    ++fifteen;
  }
  if (fifteen == kTenTo15) {
    fifteen = kTenTo14;
    ++exponent;
  }
  digits.count = WriteFifteenDigits(fifteen, digits.digits);
  digits.exponent = exponent;
  return true;
}

}  // namespace acq::detail
