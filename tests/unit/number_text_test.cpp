// SPDX-License-Identifier: MIT
// Number text: the products in extended precision and the 18-then-15-digit rule.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "output/number_text.hpp"

namespace acq {
namespace {

// Checks the decimal text of extended-precision numbers against fixed strings. A table of value
// and text pairs runs through NumberText with a full stop, and the tests after it cover the comma,
// the buffer and appending forms, rounding, products from ExtendedProduct and the process locale.
// The tests are independent of each other, but the last one changes the locale of the whole
// process and has to put it back.
struct NumberCase {
  Extended value;
  const char* text;
};

class NumberTextTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTable, FullStop) {
  EXPECT_EQ(NumberText(GetParam().value, '.'), GetParam().text);
}

// Plain notation runs from 0.0001 to 999999999999999, with an exponent outside it. The form
// depends on the rounded value: 0.000099999999999999999 becomes 0.0001 and stays plain, while
// 999999999999999.5 becomes 1E15. The entries near E4932 and E-4951 need an Extended with a wider
// exponent range than double.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberTextTable,
    ::testing::Values(
        NumberCase{0.0L, "0"}, NumberCase{-0.0L, "0"}, NumberCase{0.123L, "0.123"},
        NumberCase{-0.05L, "-0.05"}, NumberCase{-0.000198L, "-0.000198"},
        NumberCase{0.0001L, "0.0001"}, NumberCase{0.00001L, "1E-5"},
        NumberCase{0.00001638L, "1.638E-5"}, NumberCase{2.0L / 3.0L, "0.666666666666667"},
        NumberCase{1234567.5L, "1234567.5"}, NumberCase{999999999999999.0L, "999999999999999"},
        NumberCase{999999999999999.5L, "1E15"},
        NumberCase{9223372036854775808.0L, "9.22337203685478E18"},
        NumberCase{1.0L, "1"}, NumberCase{-1.0L, "-1"}, NumberCase{10.0L, "10"},
        NumberCase{100000.0L, "100000"}, NumberCase{1e15L, "1E15"},
        NumberCase{123456789012345.0L, "123456789012345"},
        NumberCase{1234567890123456.0L, "1.23456789012346E15"},
        NumberCase{0.5L, "0.5"}, NumberCase{0.00099999L, "0.00099999"},
        NumberCase{0.000099999999999999999L, "0.0001"}, NumberCase{1.5e-10L, "1.5E-10"},
        NumberCase{-2.5e300L, "-2.5E300"}, NumberCase{1e-4000L, "1E-4000"},
        NumberCase{std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
        NumberCase{std::numeric_limits<Extended>::denorm_min(), "3.64519953188247E-4951"}));

TEST(NumberText, DecimalSeparatorIsUsedInEveryForm) {
  EXPECT_EQ(NumberText(-0.000198L, ','), "-0,000198");
  EXPECT_EQ(NumberText(1234567.5L, ','), "1234567,5");
  EXPECT_EQ(NumberText(0.00001638L, ','), "1,638E-5");
  EXPECT_EQ(NumberText(12.0L, ','), "12");
}

TEST(NumberText, LongestTextsFitTheFixedBuffer) {
  const Extended longest[] = {-std::numeric_limits<Extended>::denorm_min(),
                              -std::numeric_limits<Extended>::max(), -0.000123456789012345L,
                              -12345678901234.5L};
  for (const Extended value : longest) {
    char buffer[kNumberTextMaxSize];
    // The result of WriteNumberText is used as the length, so the text is not expected to end in a
    // null character.
    const std::string text(buffer, WriteNumberText(value, ',', buffer));
    EXPECT_EQ(text, NumberText(value, ','));
    EXPECT_LE(text.size(), kNumberTextMaxSize);
  }
  // This text takes 23 characters: the sign, 15 digits with their separator, E, the exponent's
  // sign and its four digits.
  EXPECT_EQ(NumberText(-std::numeric_limits<Extended>::denorm_min(), ','),
            "-3,64519953188247E-4951");
  std::string line = "12;";
  AppendNumberText(-0.05L, ',', line);
  EXPECT_EQ(line, "12;-0,05");
}

TEST(NumberText, RoundsAt18DigitsBeforeCuttingTo15) {
  // 0.1234567890123449999... rounds at 18 digits to ...34500, then the 16th
  // digit 5 raises the 15th: a one-step rounding would give ...344.
  const Extended value = 0.12345678901234499999L;
  EXPECT_EQ(NumberText(value, '.'), "0.123456789012345");
}

TEST(NumberText, ExtendedProductIsNotRoundedToDouble) {
  // 123 * 0.001 in double precision gives 0.12300000000000001; the extended
  // product keeps the text at 0.123 as the worked example shows.
  EXPECT_EQ(NumberText(ExtendedProduct(123, 0.001), '.'), "0.123");
  EXPECT_EQ(NumberText(ExtendedProduct(1 - 100, 0.000002), '.'), "-0.000198");
  EXPECT_EQ(NumberText(ExtendedProduct(-50, 0.001), '.'), "-0.05");
  // The product is a negative zero, whose sign must not reach the text.
  EXPECT_EQ(NumberText(ExtendedProduct(-7, 0.0), '.'), "0");
  // The LL suffix keeps the subtraction in 64 bits: the result, 2147487647, is above the largest
  // 32-bit int.
  EXPECT_EQ(NumberText(ExtendedProduct(3999 - -2147483648LL, 1e-6), '.'), "2147.487647");
  // Exact for the whole 64-bit range of the integer.
  EXPECT_EQ(ExtendedProduct(std::numeric_limits<std::int64_t>::max(), 1.0),
            static_cast<Extended>(std::numeric_limits<std::int64_t>::max()));
}

TEST(NumberText, IgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied, because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
  }
  EXPECT_EQ(NumberText(0.123L, '.'), "0.123");
  EXPECT_EQ(NumberText(1.5e-10L, '.'), "1.5E-10");
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line and later
  // tests get their locale back.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace acq
