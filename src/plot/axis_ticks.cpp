// SPDX-License-Identifier: MIT
#include "plot/axis_ticks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace acq::plot {

namespace {

// Turns a numeric range into round graduations with labels, and single values into short texts.
// MakeTicks settles the step first, then one prefix for the whole axis, then the number of
// decimals, because the labels depend on all three. QuantityText instead picks a prefix for its
// one value. Both scale through PrefixFor and print through Fixed, which puts in the decimal
// separator.
struct Prefix {
  double factor;
  const char* unit;
};

// Both tables must stay in ascending order: PrefixFor keeps the last match, and QuantityText takes
// the last entry as the plain unit.
constexpr Prefix kTimePrefixes[] = {{1e-9, "ns"}, {1e-6, "µs"}, {1e-3, "ms"}, {1, "s"}};
constexpr Prefix kVoltagePrefixes[] = {{1e-6, "µV"}, {1e-3, "mV"}, {1, "V"}};

std::span<const Prefix> PrefixesOf(Quantity quantity) {
  if (quantity == Quantity::kTime) return kTimePrefixes;
  return kVoltagePrefixes;
}

// The largest prefix under which `magnitude` is at least 1; the smallest
// for a magnitude below all of them.
Prefix PrefixFor(double magnitude, Quantity quantity) {
  const auto prefixes = PrefixesOf(quantity);
  Prefix chosen = prefixes.front();
  for (const Prefix& prefix : prefixes) {
    // The slack keeps a magnitude that rounding left just under 1e-3 V at "1 mV" instead of "1000
    // µV".
    if (magnitude >= prefix.factor * (1 - 1e-9)) chosen = prefix;
  }
  return chosen;
}

// `value` with `decimals` decimals and the given decimal separator; never "-0".
std::string Fixed(double value, int decimals, char decimal_separator) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // With two decimals -0.001 prints as "-0.00"; a text made only of these characters is a zero and
  // is rebuilt without its sign.
  if (result.find_first_not_of("-0.") == std::string::npos) result = decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
  std::replace(result.begin(), result.end(), '.', decimal_separator);
  return result;
}

// `raw` must be positive for its logarithm. 0.03 has power 0.01 and fraction 3, which goes up to
// 5: the step is 0.05.
double NiceStep(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  const double nice = fraction <= 1 + 1e-9 ? 1 : fraction <= 2 + 1e-9 ? 2 : fraction <= 5 + 1e-9 ? 5 : 10;
  return nice * power;
}

}  // namespace

AxisTicks MakeTicks(double low, double high, int max_ticks, Quantity quantity,
                    char decimal_separator) {
  max_ticks = std::max(max_ticks, 2);
  // Written as a negation so that NaN ends up here too. A single value of 5 becomes 4.5 to 5.5,
  // and 0 becomes -1 to 1.
  if (!(high > low)) {
    const double middle = std::isfinite(low) ? low : 0;
    const double half = middle == 0 ? 1 : std::abs(middle) * 0.1;
    low = middle - half;
    high = middle + half;
  }
  AxisTicks axis;
  axis.low = low;
  axis.high = high;
  // The smallest step of 1, 2 or 5 times a power of ten that gives no more
  // ticks than asked for.
  axis.step = NiceStep((high - low) / (max_ticks * 10.0));
  long long first = 0;
  long long last = 0;
  // Starts too fine and climbs one nice step at a time, as 1.5 times a step rounds up to the next.
  // For 0 to 1 with 6 ticks: 0.02, 0.05, 0.1, then 0.2, which gives exactly 6.
  for (;;) {
    first = static_cast<long long>(std::ceil(low / axis.step - 1e-9));
    last = static_cast<long long>(std::floor(high / axis.step + 1e-9));
    if (last - first + 1 <= max_ticks) break;
    axis.step = NiceStep(axis.step * 1.5);
  }
  const Prefix prefix = PrefixFor(std::max(std::abs(low), std::abs(high)), quantity);
  axis.unit_factor = prefix.factor;
  axis.unit = prefix.unit;
  const double step_in_unit = axis.step / prefix.factor;
  // Just enough decimals to tell neighbours apart: a step of 0.05 gives 1.3, hence 2; a step of 20
  // gives 0.
  const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step_in_unit) - 1e-9)));
  for (long long k = first; k <= last; ++k) {
    const double value = static_cast<double>(k) * axis.step;
    axis.ticks.push_back({value, Fixed(static_cast<double>(k) * step_in_unit, decimals, decimal_separator)});
  }
  return axis;
}

std::string AxisTitle(std::string_view name, const AxisTicks& ticks) {
  return std::string(name) + " (" + ticks.unit + ")";
}

std::string QuantityText(double value, Quantity quantity, char decimal_separator) {
  // Zero would fall under the smallest prefix; it is written in the plain unit, "0 V".
  const Prefix prefix = value == 0 ? PrefixesOf(quantity).back() : PrefixFor(std::abs(value), quantity);
  const double scaled = value / prefix.factor;
  const double magnitude = std::abs(scaled);
  const int whole_digits = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  std::string text = Fixed(scaled, std::max(0, 4 - whole_digits), decimal_separator);
  // Trailing zeros of the decimals say nothing.
  if (text.find(decimal_separator) != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == decimal_separator) text.pop_back();
  }
  return text + " " + prefix.unit;
}

}  // namespace acq::plot
