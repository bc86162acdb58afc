#pragma once
// What the benchmarks put around a transfer: a shell that ends the run on
// any box, and the timing of one transfer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "acquisition/headless_window.hpp"
#include "common/shell.hpp"

namespace {

class SilentShell final : public acq::Shell {
 public:
  void ErrorBox(const std::string& text) override { Fail(text); }
  void InformationBox(const std::string&) override {}
  void NoticeBox(const std::string& text) override { Fail(text); }
  void ExceptionBox(const std::string& text) override { Fail(text); }
  [[noreturn]] void Stop() override { std::_Exit(1); }

 private:
  static void Fail(const std::string& text) {
    std::fprintf(stderr, "unexpected box: %s\n", text.c_str());
    std::_Exit(1);
  }
};

// Runs one transfer as the iteration, whose time it adds to `seconds`; false,
// with the run marked failed, when the transfer did not complete.
bool TimedTransfer(benchmark::State& state, acq::TransferWindow& window, double& seconds,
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
