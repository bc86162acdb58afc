// SPDX-License-Identifier: MIT
// Scales derived from a parameter block, and the parameter record's text.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"
#include "common/int_text.hpp"

namespace acq {
namespace {

using namespace std::string_literals;

// Checks how a digit and a power turn into a scale, how a block of numbers yields three values,
// and how a record becomes text and then an integer. The scale cases fit (digit - 5) * 10^(power -
// 12): 7 and 12 give 2 * 1 = 2.0, 3 and 15 give -2 * 1000 = -2000.0. The record tests put bytes in
// a zeroed buffer and cut them with ParameterText, whose result TextToInt reads where a number is
// wanted.
struct ScaleCase {
  std::int32_t digit;
  std::int32_t power;
  double scale;
};

class DeriveScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DeriveScaleTable, GivesTheDouble) {
  const double scale = DeriveScale(GetParam().digit, GetParam().power);
  EXPECT_EQ(scale, GetParam().scale) << GetParam().digit << ", " << GetParam().power;
  // 0.0 == -0.0 holds, so the comparison above would miss a lost sign; 4 with -400 must keep its
  // minus.
  EXPECT_EQ(std::signbit(scale), std::signbit(GetParam().scale));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeriveScaleTable,
    ::testing::Values(ScaleCase{7, 12, 2.0}, ScaleCase{6, 9, 0.001}, ScaleCase{5, 9, 0.0},
                      ScaleCase{3, 15, -2000.0}, ScaleCase{7, 6, 0.000002},
                      ScaleCase{6, 6, 0.000001}, ScaleCase{6, 320, 1e308},
                      ScaleCase{6, -288, 1e-300},
                      // Below the doubles: rounded, to zero of the factor's sign.
                      ScaleCase{6, -400, 0.0}, ScaleCase{4, -400, -0.0},
                      ScaleCase{6, -308, 1e-320},
                      // The extended range reaches 10^-4931; past it the power overflows.
                      ScaleCase{6, -4919, 0.0}));

TEST(DeriveScale, OverflowIsTheFloatingPointError) {
  struct Row {
    std::int32_t digit;
    std::int32_t power;
  };
  // 10^309 (6, 321) and 4 * 10^308 (9, 320) exceed the largest double, about 1.8 * 10^308. The
  // power overflows whatever the factor: digit 5 has a factor of 0 and still throws, as does a
  // power of -99999.
  for (const Row row : {Row{6, 321}, Row{9, 320}, Row{0, 400}, Row{6, 99999}, Row{6, -99999},
                        Row{6, 2147483647}, Row{6, -2147483647 - 1}, Row{5, 99999}}) {
    try {
      DeriveScale(row.digit, row.power);
      ADD_FAILURE() << "no overflow for " << row.digit << ", " << row.power;
    } catch (const FloatOverflow& error) {
      EXPECT_EQ(error.Message(), "Débordement flottant");
    }
  }
}

TEST(DeriveScale, TheThreeValuesOfABlock) {
  // Index 3 is h_zero, 4 and 5 are the vertical digit and power, 6 and 7 the horizontal ones.
  const ChannelScales scales = DeriveScales({0, 0, 0, 100, 6, 9, 7, 6});
  EXPECT_EQ(scales.vertical, 0.001);
  EXPECT_EQ(scales.horizontal, 0.000002);
  EXPECT_EQ(scales.h_zero, 100);
}

TEST(ParameterText, CutAtTheFirstZeroByteWithinFiveBytes) {
  struct Row {
    std::string bytes;
    std::string text;
  };
  for (const Row& row : {Row{"00012"s, "00012"}, Row{"-0012"s, "-0012"}, Row{"12\0\0\0"s, "12"},
                         Row{"\0"s "1234"s, ""}, Row{"12 34"s, "12 34"},
                         Row{"1234567"s, "12345"}}) {
    // Zeroed first, so that a short record ends at a zero byte. The buffer must have room for the
    // longest row, 7 bytes, since copy does not check the destination.
    CommandBuffer buffer{};
    row.bytes.copy(buffer.data(), row.bytes.size());
    EXPECT_EQ(ParameterText(buffer), row.text);
  }
}

TEST(ParameterText, RecordValues) {
  struct Row {
    std::string record;
    std::int32_t value;
  };
  for (const Row& row : {Row{"00012", 12}, Row{"-0012", -12}, Row{"+0012", 12}, Row{"  012", 12},
                         Row{"$00FF", 255}, Row{"12\0\0\0"s, 12}}) {
    CommandBuffer buffer{};
    row.record.copy(buffer.data(), row.record.size());
    EXPECT_EQ(TextToInt(ParameterText(buffer)), row.value) << row.record;
  }
}

}  // namespace
}  // namespace acq
