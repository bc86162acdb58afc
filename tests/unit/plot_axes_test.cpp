// SPDX-License-Identifier: MIT
// Decimation to pixel columns and the graduations of the axes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "plot/axis_ticks.hpp"
#include "plot/decimation.hpp"

namespace acq::plot {
namespace {

// A one-sample spike, upwards or downwards, shows in exactly the column
// under it at every width, and no other column reaches it.
TEST(Decimation, KeepsAOneSampleSpikeAtEveryWidth) {
  // The first sample, one inside and the last, so that a column range cut short at either end of
  // the data is noticed.
  for (const std::size_t spike : {std::size_t{0}, std::size_t{2717}, std::size_t{3999}}) {
    for (const double height : {5.0, -5.0}) {
      std::vector<double> values(4000, 0.25);
      // The background of 0.25 lies between the two heights, so only the spike can give a maximum
      // of 5 or a minimum of -5.
      values[spike] = height;
      for (int width = 1; width <= 4000; ++width) {
        const std::vector<ColumnExtremes> columns = DecimateMinMax(values, width);
        ASSERT_EQ(columns.size(), static_cast<std::size_t>(width));
        int showing = 0;
        for (int c = 0; c < width; ++c) {
          const ColumnExtremes& e = columns[static_cast<std::size_t>(c)];
          // The range is half open: last is one past the final sample of the column.
          const SampleRange range = ColumnSamples(values.size(), width, c);
          const bool under = range.first <= spike && spike < range.last;
          if ((height > 0 ? e.maximum : e.minimum) == height) {
            ++showing;
            ASSERT_TRUE(under) << "width " << width << " column " << c;
          } else {
            ASSERT_FALSE(under) << "width " << width << " column " << c;
          }
        }
        // The checks in the loop would also pass if no column covered the spike and none showed
        // it; this count rules that out.
        ASSERT_GE(showing, 1) << "width " << width;
      }
    }
  }
}

// With three distinct samples, equal extremes mean that a column holds one sample alone, and the
// set shows that none is lost or invented.
TEST(Decimation, MoreColumnsThanSamplesShowEachSample) {
  const std::vector<double> values = {1, 2, 3};
  const std::vector<ColumnExtremes> columns = DecimateMinMax(values, 7);
  std::set<double> shown;
  for (const ColumnExtremes& e : columns) {
    EXPECT_EQ(e.minimum, e.maximum);
    shown.insert(e.minimum);
  }
  EXPECT_EQ(shown, (std::set<double>{1, 2, 3}));
}

// Reads a label back into seconds or volts: "1,5" with a unit factor of 0.001 gives 0.0015. The
// comma is replaced first because std::stod expects a full stop in the default "C" locale.
double LabelValue(const Tick& tick, const AxisTicks& axis) {
  std::string text = tick.label;
  std::replace(text.begin(), text.end(), ',', '.');
  return std::stod(text) * axis.unit_factor;
}

// Scales of 1, 2 and 5 units per division from 1 ns to 1 ks, over ten
// divisions starting at 0 or centred on 0, in seconds and in volts.
TEST(AxisTicks, OneTwoFiveStepsWithThePrefixOfTheRange) {
  for (int power = -9; power <= 3; ++power) {
    for (const double mantissa : {1.0, 2.0, 5.0}) {
      const double scale = mantissa * std::pow(10.0, power);
      for (const bool centred : {false, true}) {
        for (const Quantity quantity : {Quantity::kTime, Quantity::kVoltage}) {
          const double low = centred ? -5 * scale : 0;
          const double high = centred ? 5 * scale : 10 * scale;
          const AxisTicks axis = MakeTicks(low, high, 11, quantity, ',');
          SCOPED_TRACE(testing::Message() << "scale " << scale << (centred ? " centred" : ""));
          // Scales the step into 1 to 10. The 1e-9 guards against a logarithm just under a whole
          // number: for a step of 0.001, -3.0000000001 would floor to -4 and give a mantissa of 10
          // instead of 1.
          const double step_mantissa = axis.step / std::pow(10.0, std::floor(std::log10(axis.step) + 1e-9));
          EXPECT_TRUE(std::abs(step_mantissa - 1) < 1e-9 || std::abs(step_mantissa - 2) < 1e-9 ||
                      std::abs(step_mantissa - 5) < 1e-9)
              << axis.step;
          ASSERT_GE(axis.ticks.size(), 2u);
          EXPECT_LE(axis.ticks.size(), 11u);
          const double magnitude = std::max(std::abs(low), std::abs(high));
          std::string unit;
          if (quantity == Quantity::kTime) {
            // The limits sit at 0.99 of each power because the range ends are computed: ten
            // divisions of 1e-7 may come out just below 1e-6 and must still read as µs.
            unit = magnitude < 0.99e-6 ? "ns" : magnitude < 0.99e-3 ? "µs" : magnitude < 0.99 ? "ms" : "s";
          } else {
            // Volts go no lower than µV, so even a range reaching only 5e-9 V, or 0.005 µV, keeps
            // that unit.
            unit = magnitude < 0.99e-3 ? "µV" : magnitude < 0.99 ? "mV" : "V";
          }
          EXPECT_EQ(axis.unit, unit);
          std::set<std::string> labels;
          for (const Tick& tick : axis.ticks) {
            EXPECT_GE(tick.value, low - scale * 1e-9);
            EXPECT_LE(tick.value, high + scale * 1e-9);
            // A millionth of a step is the most a label may differ from its tick, so a label with
            // too few decimals fails.
            EXPECT_NEAR(LabelValue(tick, axis), tick.value, axis.step * 1e-6) << tick.label;
            EXPECT_EQ(tick.label.find('.'), std::string::npos) << tick.label;
            // A centred range has a tick at zero, where a tiny negative rounding error could
            // otherwise leave a sign.
            EXPECT_NE(tick.label, "-0");
            labels.insert(tick.label);
          }
          EXPECT_EQ(labels.size(), axis.ticks.size()) << "labels repeat";
        }
      }
    }
  }
}

// Equal ends leave no span to divide into steps. Zero is tried separately because widening in
// proportion to the value would leave it empty.
TEST(AxisTicks, EmptyRangeIsWidenedAroundItsValue) {
  const AxisTicks flat = MakeTicks(2.5, 2.5, 5, Quantity::kVoltage, '.');
  EXPECT_LT(flat.low, 2.5);
  EXPECT_GT(flat.high, 2.5);
  EXPECT_GE(flat.ticks.size(), 2u);
  const AxisTicks zero = MakeTicks(0, 0, 5, Quantity::kVoltage, '.');
  EXPECT_GE(zero.ticks.size(), 2u);
}

TEST(AxisTicks, TitlesAndValuesInFrench) {
  // The larger end, 3.9 ms, sets the unit. Steps of 0.5 ms would need eight ticks where six are
  // asked for, so the step is 1 ms, and the first multiple inside the range is 0, not the low end
  // of -0.1 ms.
  const AxisTicks axis = MakeTicks(-100e-6, 3900e-6, 6, Quantity::kTime, ',');
  EXPECT_EQ(AxisTitle("Temps", axis), "Temps (ms)");
  EXPECT_EQ(axis.ticks.front().label, "0");
  EXPECT_EQ(axis.ticks[1].label, "1");
  // The prefix follows each value, and the longer values are rounded to four significant digits:
  // 0.0123456 s gives 12,35 ms and 1234.6 s gives 1235 s. Zero has no magnitude to choose a prefix
  // by and takes the plain unit.
  const struct {
    double value;
    Quantity quantity;
    const char* text;
  } cases[] = {{2.947, Quantity::kVoltage, "2,947 V"},  {0.000198, Quantity::kVoltage, "198 µV"},
               {-0.05, Quantity::kVoltage, "-50 mV"},   {0, Quantity::kVoltage, "0 V"},
               {1e-6, Quantity::kTime, "1 µs"},         {2.5e-9, Quantity::kTime, "2,5 ns"},
               {1234.6, Quantity::kTime, "1235 s"},     {0.0123456, Quantity::kTime, "12,35 ms"}};
  for (const auto& c : cases) {
    EXPECT_EQ(QuantityText(c.value, c.quantity, ','), c.text);
  }
}

}  // namespace
}  // namespace acq::plot
