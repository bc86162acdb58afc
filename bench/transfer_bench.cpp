// SPDX-License-Identifier: MIT
// Whole transfers through the simulated oscilloscope, loaded by name like the
// real driver. Run with its folder on the loader's path:
//   LD_LIBRARY_PATH=build/sim build/bench/acq3091-bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "acquisition/transfer_command.hpp"
#include "bench_support.hpp"
#include "floor_transfer.hpp"
#include "common/shell.hpp"
#include "gpib/gpib_driver.hpp"

namespace {

// Driver calls of one transfer: open, clear, handshake, per channel the "T",
// the header, 4000 samples, the gap and 8 records, then clear and offline.
constexpr int CallsPerTransfer(int channels) { return 3 + channels * (2 + 4000 + 1 + 8) + 2; }

// The bus alone: `calls` waits of `latency_us` each, timed the way the
// simulator times its calls. On a virtual machine a busy wait overshoots by a
// few percent; comparing with this rather than with the nominal figure keeps
// that out of the program's overhead.
double BusOnlySeconds(int calls, int latency_us) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(latency_us);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunTransfers(benchmark::State& state, bool raw, bool two_channels, int latency_us) {
  SilentShell shell;
  acq::SetShell(&shell);
  const std::string scenario = latency_us > 0 ? "latency_us=" + std::to_string(latency_us) : "";
  setenv("ACQ3091_SIM", scenario.c_str(), 1);
  acq::HeadlessWindow window;
  window.separator_item = 3;  // tab
  window.file = (std::filesystem::temp_directory_path() / "acq3091-bench.txt").string();
  window.raw = raw;
  window.two_channels = two_channels;
  const int calls = CallsPerTransfer(two_channels ? 2 : 1);

  double transfer_seconds = 0;
  double bus_seconds = 0;
  for (auto _ : state) {
    if (!TimedTransfer(state, window, transfer_seconds)) {
      break;
    }
    if (latency_us > 0) {
      // Interleaved with the transfers, so that both see the same machine.
      bus_seconds += BusOnlySeconds(calls, latency_us);
    }
  }
  state.counters["driver_calls"] = calls;
  if (latency_us > 0 && bus_seconds > 0) {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bus_ms"] = 1e3 * bus_seconds / iterations;
    state.counters["nominal_bus_ms"] = 1e-3 * calls * latency_us;
    // Time spent beyond the bus time, in percent of it.
    state.counters["overhead_pct"] = 100.0 * (transfer_seconds - bus_seconds) / bus_seconds;
  }
  std::filesystem::remove(window.file);
  unsetenv("ACQ3091_SIM");
}

void BM_OneChannelRaw(benchmark::State& state) { RunTransfers(state, true, false, 0); }
void BM_TwoChannelsConverted(benchmark::State& state) { RunTransfers(state, false, true, 0); }
void BM_TwoChannelsConvertedBus100us(benchmark::State& state) {
  RunTransfers(state, false, true, 100);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The whole headless transfer, two channels converted, with no bus latency,
// against the floor (floor_transfer.hpp), which makes the same driver calls
// and writes the same bytes. Both run in every iteration, one after the
// other, so that the ratio comes from the same run on the same machine. The
// ratio is of CPU time (a machine shared with other work stretches the wall
// time of either at random); the wall times are shown beside it.
void BM_TransferAgainstFloor(benchmark::State& state) {
  SilentShell shell;
  acq::SetShell(&shell);
  setenv("ACQ3091_SIM", "", 1);
  const auto folder = std::filesystem::temp_directory_path();
  acq::HeadlessWindow window;
  window.separator_item = 3;  // tab
  window.file = (folder / "acq3091-bench-transfer.txt").string();
  window.two_channels = true;
  const std::string floor_file = (folder / "acq3091-bench-floor.txt").string();

  if (acq::TransferCommand(window).outcome != acq::TransferOutcome::kCompleted) {
    state.SkipWithError("transfer failed");
    return;
  }
  const std::string bytes = FileBytes(window.file);
  if (!floor_transfer::Run(floor_file, bytes) || FileBytes(floor_file) != bytes) {
    state.SkipWithError("the floor did not write the transfer's bytes");
    return;
  }

  double transfer_cpu = 0;
  double floor_cpu = 0;
  double transfer_wall = 0;
  double floor_wall = 0;
  for (auto _ : state) {
    const double wall0 = WallSeconds();
    const double cpu0 = ThreadSeconds();
    if (acq::TransferCommand(window).outcome != acq::TransferOutcome::kCompleted) {
      state.SkipWithError("transfer failed");
      break;
    }
    const double cpu1 = ThreadSeconds();
    const double wall1 = WallSeconds();
    if (!floor_transfer::Run(floor_file, bytes)) {
      state.SkipWithError("floor failed");
      break;
    }
    const double cpu2 = ThreadSeconds();
    const double wall2 = WallSeconds();
    transfer_cpu += cpu1 - cpu0;
    floor_cpu += cpu2 - cpu1;
    transfer_wall += wall1 - wall0;
    floor_wall += wall2 - wall1;
    state.SetIterationTime(cpu1 - cpu0);
  }
  const double iterations = static_cast<double>(state.iterations());
  if (iterations > 0 && floor_cpu > 0 && floor_wall > 0) {
    state.counters["transfer_ms"] = 1e3 * transfer_cpu / iterations;
    state.counters["floor_ms"] = 1e3 * floor_cpu / iterations;
    state.counters["ratio"] = transfer_cpu / floor_cpu;
    state.counters["wall_transfer_ms"] = 1e3 * transfer_wall / iterations;
    state.counters["wall_floor_ms"] = 1e3 * floor_wall / iterations;
    state.counters["wall_ratio"] = transfer_wall / floor_wall;
  }
  std::filesystem::remove(window.file);
  std::filesystem::remove(floor_file);
  unsetenv("ACQ3091_SIM");
}

BENCHMARK(BM_TransferAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_OneChannelRaw)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TwoChannelsConverted)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TwoChannelsConvertedBus100us)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
