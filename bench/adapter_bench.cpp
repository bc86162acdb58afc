// SPDX-License-Identifier: MIT
// Whole two-channel transfers through the simulated Prologix (TCP) and AR488
// (pseudo-terminal) controllers, whose answers go at the pace of a serial
// line of the given baud rate (0: as fast as the loopback goes), measured
// against the time the instrument's bytes take on such a line: 40098 bytes
// of 10 bits. Counts the "++read" commands of a transfer. Run:
//   build/bench/acq3091-adapter-bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_support.hpp"
#include "gpib/gpib_adapter.hpp"
#include "support/bus_under_test.hpp"

namespace {

using acq::test::Bus;

// What the instrument sends for two channels: header, 4000 samples, gap and
// 8 records each.
constexpr double kInstrumentBytes = 2 * (7 + 4000 * 5 + 2 + 8 * 5);

void RunTransfers(benchmark::State& state, Bus bus) {
  const long baud = state.range(0);
  SilentShell shell;
  acq::SetShell(&shell);
  unsetenv("ACQ3091_SIM");
  acq::HeadlessWindow window;
  window.separator_item = 3;  // tab
  window.file = (std::filesystem::temp_directory_path() / "acq3091-adapter-bench.txt").string();
  window.two_channels = true;
  std::vector<std::string> faults;
  if (baud > 0) faults = {"--baud", std::to_string(baud)};

  double transfer_seconds = 0;
  long read_commands = 0;
  for (auto _ : state) {
    acq::test::SimulatedController controller(bus, faults);
    const acq::test::ScopedBusSetting setting(controller.Setting());
    acq::TransferTimes times;
    times.bus_ending = [&](const acq::GpibBus& bus) {
      read_commands = acq::ControllerReadCommands(bus);
    };
    if (!TimedTransfer(state, window, transfer_seconds, times)) {
      break;
    }
  }
  state.counters["read_commands"] = static_cast<double>(read_commands);
  if (baud > 0 && state.iterations() > 0) {
    const double line_seconds = kInstrumentBytes * 10 / static_cast<double>(baud);
    const double mean = transfer_seconds / static_cast<double>(state.iterations());
    state.counters["line_ms"] = 1e3 * line_seconds;
    // The transfer's time in times the bytes' time on the line.
    state.counters["ratio"] = mean / line_seconds;
  }
  std::filesystem::remove(window.file);
}

void BM_TwoChannelsPrologixTcp(benchmark::State& state) { RunTransfers(state, Bus::kPrologixTcp); }
void BM_TwoChannelsAr488Serial(benchmark::State& state) { RunTransfers(state, Bus::kAr488Serial); }

BENCHMARK(BM_TwoChannelsPrologixTcp)
    ->Arg(0)->Arg(115200)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_TwoChannelsAr488Serial)
    ->Arg(0)->Arg(115200)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
