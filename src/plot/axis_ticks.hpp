// SPDX-License-Identifier: MIT
#pragma once
// The graduations of an axis: steps of 1, 2 or 5 times a power of ten,
// labelled in the SI prefix that suits the range (ns, µs, ms, s; µV, mV, V),
// with the user's decimal separator.

#include <string>
#include <string_view>
#include <vector>

namespace acq::plot {

enum class Quantity { kTime, kVoltage };

struct Tick {
  double value = 0;   // in seconds or volts
  std::string label;  // in the prefixed unit, without it: "2,5"
};

struct AxisTicks {
  double low = 0;   // the axis' ends, the range widened to whole steps
  double high = 0;  // when it was empty
  double step = 0;
  double unit_factor = 1;  // 1e-6 for µs
  std::string unit;        // "µs"
  std::vector<Tick> ticks;
};

// Ticks inside [low, high], at most `max_ticks` of them (at least 2 are
// asked for). An empty or reversed range is widened around its value.
AxisTicks MakeTicks(double low, double high, int max_ticks, Quantity quantity,
                    char decimal_separator);

// "Temps (µs)".
std::string AxisTitle(std::string_view name, const AxisTicks& ticks);

// A value with its prefixed unit and four significant digits: "2,947 V".
std::string QuantityText(double value, Quantity quantity, char decimal_separator);

}  // namespace acq::plot
