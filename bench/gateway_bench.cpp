// SPDX-License-Identifier: MIT
// Two-channel transfers through the simulated VXI-11 gateway against the same
// through the simulated Prologix controller over TCP, both on loopback with
// the same time added to each round trip (200 µs: a LAN with a gateway on
// it). One run measures both, alternately, and gives the ratio of their
// mean times (and the median of each pair's ratio), and the calls each
// transfer made: RPCs to the gateway
// (portmapper included), device_read calls among them, the writes of calls
// that the program then waited on (calls sent together count once), and
// the controller's "++read" commands. Run:
//   build/bench/acq3091-gateway-bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "gpib/gpib_adapter.hpp"
#include "gpib/vxi11_bus.hpp"
#include "support/bus_under_test.hpp"

namespace {

using acq::test::Bus;

// One transfer through `bus`, its time added to `seconds`.
bool OneTransfer(benchmark::State& state, acq::HeadlessWindow& window, Bus bus, long round_trip_us,
                 double& seconds, acq::TransferTimes& times) {
  acq::test::SimulatedController controller(bus, {"--round-trip-us", std::to_string(round_trip_us)});
  const acq::test::ScopedBusSetting setting(controller.Setting());
  return TimedTransfer(state, window, seconds, times);
}

void BM_TwoChannelsGatewayAgainstPrologixTcp(benchmark::State& state) {
  const long round_trip_us = state.range(0);
  SilentShell shell;
  acq::SetShell(&shell);
  unsetenv("ACQ3091_SIM");
  acq::HeadlessWindow window;
  window.separator_item = 3;  // tab
  window.file = (std::filesystem::temp_directory_path() / "acq3091-gateway-bench.txt").string();
  window.two_channels = true;

  double gateway_seconds = 0;
  double controller_seconds = 0;
  long rpc_calls = 0;
  long device_reads = 0;
  long rpc_waits = 0;
  long read_commands = 0;
  acq::TransferTimes times;
  times.bus_ending = [&](const acq::GpibBus& bus) {
    if (acq::GatewayCalls(bus) > 0) {
      rpc_calls = acq::GatewayCalls(bus);
      device_reads = acq::GatewayReadCalls(bus);
      rpc_waits = acq::GatewaySends(bus);
    } else {
      read_commands = acq::ControllerReadCommands(bus);
    }
  };
  // Each pair's ratio too: on a machine shared with other work, one
  // transfer held up by the scheduler moves the ratio of the means more
  // than the median of the pairs.
  std::vector<double> pair_ratios;
  for (auto _ : state) {
    const double controller_before = controller_seconds;
    const double gateway_before = gateway_seconds;
    if (!OneTransfer(state, window, Bus::kPrologixTcp, round_trip_us, controller_seconds, times) ||
        !OneTransfer(state, window, Bus::kVxi11, round_trip_us, gateway_seconds, times)) {
      break;
    }
    pair_ratios.push_back((gateway_seconds - gateway_before) /
                          (controller_seconds - controller_before));
  }
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["gateway_ms"] = 1e3 * gateway_seconds / iterations;
  state.counters["prologix_ms"] = 1e3 * controller_seconds / iterations;
  // At most 1.2: the gateway no slower than the controller, within a fifth.
  state.counters["ratio"] = controller_seconds > 0 ? gateway_seconds / controller_seconds : 0;
  if (!pair_ratios.empty()) {
    const auto middle = pair_ratios.begin() + static_cast<std::ptrdiff_t>(pair_ratios.size() / 2);
    std::nth_element(pair_ratios.begin(), middle, pair_ratios.end());
    state.counters["pair_ratio_median"] = *middle;
  }
  state.counters["rpc_calls"] = static_cast<double>(rpc_calls);
  state.counters["device_reads"] = static_cast<double>(device_reads);
  state.counters["rpc_waits"] = static_cast<double>(rpc_waits);
  state.counters["read_commands"] = static_cast<double>(read_commands);
  std::filesystem::remove(window.file);
}

BENCHMARK(BM_TwoChannelsGatewayAgainstPrologixTcp)
    ->Arg(200)->Arg(0)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
