// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks put around a transfer: a shell that ends the run on
// any box, and the timing of one transfer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "acquisition/headless_window.hpp"
#include "acquisition/transfer_times.hpp"
#include "clocks.hpp"
#include "silent_shell.hpp"

namespace {

// Runs one transfer as the iteration, whose time it adds to `seconds`; false,
// with the run marked failed, when the transfer did not complete.
inline bool TimedTransfer(benchmark::State& state, acq::TransferWindow& window, double& seconds,
                          const acq::TransferTimes& times = {}) {
  const auto start = std::chrono::steady_clock::now();
  if (acq::TransferCommand(window, times).outcome != acq::TransferOutcome::kCompleted) {
    state.SkipWithError("transfer failed");
    return false;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetIterationTime(elapsed);
  seconds += elapsed;
  return true;
}

}  // namespace
