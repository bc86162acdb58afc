// SPDX-License-Identifier: MIT
// The number text's 128-bit digits against its full decimal expansion: the
// same text for random products of the form a transfer prints, for random
// extended values around the 128-bit range, and for the values where a
// rounding is decided by its last bit.
//
// Where the 128-bit path declines a value, the text comes from the expansion
// itself, so only the values it takes are compared; the tests check instead
// that it takes every value of the range it promises.
//
// ACQ_NUMBER_TEXT_VALUES sets how many random values each random test draws
// (default: two million, 40,000 under the sanitizers), and a thousandth of
// that, the halves drawn for each power of two.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"
#include "output/number_digits.hpp"
#include "output/number_text.hpp"
#include "output/uint128.hpp"

namespace acq {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultValues = 40000;
#else
constexpr long kDefaultValues = 2000000;
#endif

long RandomValueCount() {
  const char* text = std::getenv("ACQ_NUMBER_TEXT_VALUES");
  if (text == nullptr || *text == '\0') return kDefaultValues;
  return std::strtol(text, nullptr, 10);
}

// Every magnitude in [10^-10, 2^128) is promised to the 128-bit path.
bool InPromisedRange(Extended magnitude) {
  return magnitude >= 1.0000000001e-10L && magnitude < 0x1p128L;
}

class FixedWidthAgainstExpansion : public ::testing::Test {
 protected:
  // Compares the two texts of `value` when the 128-bit path takes it.
  void Check(Extended value) {
    const Extended magnitude = std::fabs(value);
    detail::NumberDigits digits;
    if (value == 0 || !std::isfinite(value) || !detail::FixedWidthDigits(magnitude, digits)) {
      ++declined_;
      ASSERT_FALSE(value != 0 && InPromisedRange(magnitude))
          << "declined inside the promised range: " << Describe(value);
      return;
    }
    ++compared_;
    const std::string text = NumberText(value, '.');
    const std::string expected = detail::ExpandedNumberText(value, '.');
    ASSERT_EQ(text, expected) << Describe(value);
  }

  // `value` and `steps` neighbours either side of it.
  void CheckAround(Extended value, int steps) {
    Check(value);
    Extended below = value;
    Extended above = value;
    for (int i = 0; i < steps; ++i) {
      below = std::nextafter(below, 0.0L);
      above = std::nextafter(above, std::numeric_limits<Extended>::infinity());
      Check(below);
      Check(above);
    }
  }

  static std::string Describe(Extended value) {
    char text[80];
    std::snprintf(text, sizeof text, "%.25Lg (%La)", value, value);
    return text;
  }

  void TearDown() override {
    RecordProperty("compared", std::to_string(compared_));
    RecordProperty("declined", std::to_string(declined_));
  }

  std::mt19937_64 random_{20240613};
  long compared_ = 0;
  long declined_ = 0;
};

// (digit - 5) × 10^(power - 12) for digits around 0..9 and once in a while
// anywhere a five-character record can hold, and for powers mostly near the
// usual ones, otherwise over every power a double scale can take: from
// subnormal scales to overflowing ones, which are left out.
bool RandomScale(std::mt19937_64& random, double& scale) {
  const bool any_digit = random() % 8 == 0;
  const auto digit = static_cast<std::int32_t>(
      any_digit ? std::uniform_int_distribution<int>(-9999, 99999)(random)
                : std::uniform_int_distribution<int>(0, 9)(random));
  const bool usual = random() % 2 == 0;
  const auto power = static_cast<std::int32_t>(
      usual ? std::uniform_int_distribution<int>(-6, 36)(random)
            : std::uniform_int_distribution<int>(-330, 330)(random));
  try {
    scale = DeriveScale(digit, power);
  } catch (const FloatOverflow&) {
    return false;
  }
  return true;
}

TEST_F(FixedWidthAgainstExpansion, SampleValues) {
  std::uniform_int_distribution<std::int64_t> sample(-99999, 99999);
  std::uniform_int_distribution<int> shift(0, 16);
  const long count = RandomValueCount();
  for (long i = 0; i < count; ++i) {
    double scale = 0;
    if (!RandomScale(random_, scale)) continue;
    // Small samples as often as large ones: their short significands reach
    // further below 10^-10.
    const std::int64_t whole = sample(random_) >> shift(random_);
    Check(ExtendedProduct(whole, scale));
    if (HasFatalFailure()) return;
  }
}

TEST_F(FixedWidthAgainstExpansion, TimeValues) {
  std::uniform_int_distribution<std::int64_t> n(1, 4000);
  std::uniform_int_distribution<std::int64_t> any_h_zero(std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max());
  std::uniform_int_distribution<std::int64_t> near_h_zero(-10000, 10000);
  const long count = RandomValueCount();
  for (long i = 0; i < count; ++i) {
    double scale = 0;
    if (!RandomScale(random_, scale)) continue;
    const std::int64_t h_zero = i % 2 == 0 ? any_h_zero(random_) : near_h_zero(random_);
    Check(ExtendedProduct(n(random_) - h_zero, scale));
    if (HasFatalFailure()) return;
  }
}

// Any significand, at every binary exponent in and around the 128-bit range.
TEST_F(FixedWidthAgainstExpansion, ArbitraryExtendedValues) {
  std::uniform_int_distribution<int> exponent(-140, 135);
  const long count = RandomValueCount();
  for (long i = 0; i < count; ++i) {
    const std::uint64_t significand = random_() | (1ULL << 63);
    const Extended value = std::ldexp(static_cast<Extended>(significand), exponent(random_) - 63);
    Check(i % 2 == 0 ? value : -value);
    if (HasFatalFailure()) return;
  }
}

// Exact halves at the 18th digit: an odd a times 2^-s is a × 5^s / 10^s,
// whose 19 digits end in 5 when 10^18 <= a × 5^s < 10^19. With s = 0 the
// whole numbers 10 d + 5. And the values one step either side.
TEST_F(FixedWidthAgainstExpansion, HalvesAt18Digits) {
  const long per_power = RandomValueCount() / 1000 + 1;
  for (int s = 0; s <= 27; ++s) {
    std::uint64_t five_to_s = 1;
    for (int i = 0; i < s; ++i) five_to_s *= 5;
    const std::uint64_t low = (1000000000000000000ULL + five_to_s - 1) / five_to_s;
    const std::uint64_t high = 9999999999999999999ULL / five_to_s;
    std::uniform_int_distribution<std::uint64_t> odd(low / 2, high / 2);
    for (long i = 0; i < per_power; ++i) {
      std::uint64_t a = 2 * odd(random_) + 1;
      if (s == 0) a = a / 10 * 10 + 5;
      if (a < low || a > high) continue;
      CheckAround(std::ldexp(static_cast<Extended>(a), -s), 1);
      if (HasFatalFailure()) return;
    }
  }
  // Eighteen nines and a half: the tie goes to the even digit, a carry.
  EXPECT_EQ(NumberText(999999999999999999.5L, '.'), "1E18");
  Check(999999999999999999.5L);
  Check(9999999999999999995.0L);
  Check(9999999999999999985.0L);
}

// The 15-digit cut at one half, and the carries of both roundings into a
// new digit: fifteen nines and a half, and the powers of ten with their
// neighbours.
TEST_F(FixedWidthAgainstExpansion, CarriesIntoANewDigit) {
  const Extended cut_half = 999999999999999.5L;
  CheckAround(cut_half, 64);
  EXPECT_EQ(NumberText(cut_half, '.'), "1E15");
  // One step below, .49993896…, is .500 at 18 digits: the cut still goes up.
  EXPECT_EQ(NumberText(std::nextafter(cut_half, 0.0L), '.'), "1E15");

  for (int p = -40; p <= 40; ++p) {
    const Extended power = std::pow(10.0L, static_cast<Extended>(p));
    CheckAround(power, 8);
    // Half a unit of the 18th digit below 10^p.
    Check(power * (1 - 5e-19L));
  }
}

// Every power of two the 128-bit path can reach and well past it, with the
// neighbours, where the estimate of the decimal exponent changes.
TEST_F(FixedWidthAgainstExpansion, PowersOfTwo) {
  for (int n = -200; n <= 200; ++n) {
    const Extended power = std::ldexp(1.0L, n);
    CheckAround(power, 1);
    Check(-power);
  }
  EXPECT_EQ(NumberText(0x1p63L, '.'), "9.22337203685478E18");
  EXPECT_EQ(NumberText(0x1p127L, '.'), "1.70141183460469E38");
}

// The ends of the format, which the expansion alone prints, and zeros.
TEST(NumberTextEnds, ExtremesAndZeros) {
  const Extended ends[] = {std::numeric_limits<Extended>::denorm_min(),
                           std::numeric_limits<Extended>::min(),
                           std::numeric_limits<Extended>::max(),
                           0x1p128L,
                           1e-300L,
                           0.0L,
                           -0.0L};
  for (const Extended value : ends) {
    detail::NumberDigits digits;
    if (value != 0) {
      EXPECT_FALSE(detail::FixedWidthDigits(value, digits)) << static_cast<double>(value);
    }
    EXPECT_EQ(NumberText(value, '.'), detail::ExpandedNumberText(value, '.'));
    EXPECT_EQ(NumberText(-value, ','), detail::ExpandedNumberText(-value, ','));
  }
  EXPECT_EQ(NumberText(-0.0L, '.'), "0");
}

// The two-word arithmetic against the compiler's 128-bit type, where the
// target has one (the 32-bit Windows build has not, and uses it alone).
#if defined(__SIZEOF_INT128__)
TEST(Uint128, MatchesTheCompilersType) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a = random() >> (random() % 64);
    const std::uint64_t b = random() >> (random() % 64);
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    const Uint128 portable = MultiplyWidePortable(a, b);
    ASSERT_EQ(portable.high, static_cast<std::uint64_t>(product >> 64));
    ASSERT_EQ(portable.low, static_cast<std::uint64_t>(product));

    const int shift = static_cast<int>(random() % 128);
    const Uint128 shifted = ShiftRight(portable, shift);
    ASSERT_EQ(shifted.low, static_cast<std::uint64_t>(product >> shift));
    ASSERT_EQ(shifted.high, static_cast<std::uint64_t>(product >> shift >> 64));
    const unsigned __int128 left = product << shift;
    const Uint128 portable_left = ShiftLeft(portable, shift);
    ASSERT_EQ(portable_left.low, static_cast<std::uint64_t>(left));
    ASSERT_EQ(portable_left.high, static_cast<std::uint64_t>(left >> 64));
    const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << shift) - 1;
    ASSERT_EQ(LowBitsSet(portable, shift), (product & mask) != 0);
    ASSERT_EQ(BitSet(portable, shift), ((product >> shift) & 1) != 0);

    const auto divisor = static_cast<std::uint32_t>(random() >> (32 + random() % 32)) | 1U;
    Uint128 quotient = portable;
    const std::uint32_t remainder = DivideInPlace(quotient, divisor);
    ASSERT_EQ(remainder, static_cast<std::uint32_t>(product % divisor));
    ASSERT_EQ(quotient.low, static_cast<std::uint64_t>(product / divisor));
    ASSERT_EQ(quotient.high, static_cast<std::uint64_t>(product / divisor >> 64));
  }
}
#endif

}  // namespace
}  // namespace acq
