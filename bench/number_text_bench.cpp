// SPDX-License-Identifier: MIT
// The number text per value: the 128-bit digits against the full decimal
// expansion, over the 12,000 values of a two-channel converted transfer
// from the simulated oscilloscope's default scenario. Needs no driver:
//   build/bench/acq3091-number-text-bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "clocks.hpp"
#include "acquisition/channel_protocol.hpp"
#include "output/number_digits.hpp"
#include "output/number_text.hpp"

namespace {

using acq::Extended;

constexpr int kSamples = 4000;

// The default scenario's samples (sim/instrument.cpp): channel 1 a sine of
// amplitude 2000 over 4 periods, channel 2 a damped oscillation around -50.
long SimulatedSample(int channel, int n) {
  constexpr double kPi = 3.14159265358979323846;
  const double t = static_cast<double>(n - 1) / kSamples;
  const double value = channel == 1
                           ? 2000.0 * std::sin(2.0 * kPi * 4.0 * t)
                           : 3000.0 * std::exp(-4.0 * t) * std::cos(2.0 * kPi * 10.0 * t) - 50.0;
  return std::lround(value);
}

// The values of the 4000 data lines in file order: T(n), then bank 0's and
// bank 1's sample values. Both channels have the default parameter block
// 0,0,0,100,6,9,6,6: H-zero 100, 1 mV and 1 us per unit.
std::vector<Extended> TransferValues() {
  const double vertical = acq::DeriveScale(6, 9);
  const double horizontal = acq::DeriveScale(6, 6);
  const std::int64_t h_zero = 100;
  std::vector<Extended> values;
  values.reserve(3 * kSamples);
  for (int n = 1; n <= kSamples; ++n) {
    values.push_back(acq::ExtendedProduct(n - h_zero, horizontal));
    values.push_back(acq::ExtendedProduct(SimulatedSample(1, n), vertical));
    values.push_back(acq::ExtendedProduct(SimulatedSample(2, n), vertical));
  }
  return values;
}

const std::vector<Extended>& Values() {
  static const std::vector<Extended> values = TransferValues();
  return values;
}

void FixedWidthPass(const std::vector<Extended>& values) {
  char text[acq::kNumberTextMaxSize];
  for (const Extended value : values) {
    benchmark::DoNotOptimize(acq::WriteNumberText(value, '.', text));
    benchmark::ClobberMemory();
  }
}

void StringPass(const std::vector<Extended>& values) {
  for (const Extended value : values) {
    benchmark::DoNotOptimize(acq::NumberText(value, '.'));
  }
}

void ExpansionPass(const std::vector<Extended>& values) {
  for (const Extended value : values) {
    benchmark::DoNotOptimize(acq::detail::ExpandedNumberText(value, '.'));
  }
}

void PerValue(benchmark::State& state, void (*pass)(const std::vector<Extended>&)) {
  const auto& values = Values();
  for (auto _ : state) {
    pass(values);
  }
  // Seconds per value of CPU time, shown with its SI prefix (n for ns).
  state.counters["per_value"] = benchmark::Counter(
      static_cast<double>(values.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Into a caller's buffer, the form the data lines can use.
void BM_FixedWidth(benchmark::State& state) { PerValue(state, FixedWidthPass); }
// NumberText's std::string, the same digits.
void BM_FixedWidthString(benchmark::State& state) { PerValue(state, StringPass); }
// The full decimal expansion for every value, as before the 128-bit digits.
void BM_Expansion(benchmark::State& state) { PerValue(state, ExpansionPass); }

double Seconds(void (*pass)(const std::vector<Extended>&), const std::vector<Extended>& values) {
  const double start = ThreadSeconds();
  pass(values);
  return ThreadSeconds() - start;
}

// Both, one pass after the other in each iteration, so the ratio comes from
// one run in the same machine state; CPU time of this thread, in ns a value.
void BM_Speedup(benchmark::State& state) {
  const auto& values = Values();
  double fixed_width = 0;
  double expansion = 0;
  for (auto _ : state) {
    const double fixed_pass = Seconds(FixedWidthPass, values);
    const double expansion_pass = Seconds(ExpansionPass, values);
    fixed_width += fixed_pass;
    expansion += expansion_pass;
    state.SetIterationTime(fixed_pass + expansion_pass);
  }
  const double count = static_cast<double>(values.size()) * static_cast<double>(state.iterations());
  state.counters["fixed_width_ns"] = 1e9 * fixed_width / count;
  state.counters["expansion_ns"] = 1e9 * expansion / count;
  state.counters["speedup"] = expansion / fixed_width;
}

BENCHMARK(BM_FixedWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedWidthString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expansion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Speedup)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
