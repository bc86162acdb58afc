// SPDX-License-Identifier: MIT
// The Qt window's whole transfer against the runner's (window_against_runner.hpp):
// two channels, converted, tab separator, the simulated oscilloscope with no
// bus latency, the window shown on Qt's offscreen platform unless another is
// asked for. Run with the simulator's folder on the loader's path:
//   LD_LIBRARY_PATH=build/sim build/bench/acq3091-window-bench

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "application.hpp"
#include "bench_support.hpp"
#include "main_window.hpp"
#include "window_against_runner.hpp"

namespace {

constexpr int kTabItem = 3;

// The ratio is of wall time (the window's drawing is done in this thread on
// the offscreen platform, but a display server's is not); the threads' CPU
// times are shown beside it.
void BM_WindowAgainstRunner(benchmark::State& state) {
  SilentShell shell;
  acq::SetShell(&shell);
  setenv("ACQ3091_SIM", "", 1);
  const auto folder = std::filesystem::temp_directory_path();

  acq::HeadlessWindow runner;
  runner.separator_item = kTabItem;
  runner.two_channels = true;
  runner.file = (folder / "acq3091-bench-runner.txt").string();

  acq::MainWindow form;
  form.separator_item(kTabItem)->setChecked(true);
  form.two_channel_box()->setChecked(true);
  form.show();
  QApplication::processEvents();
  const std::string window_file = (folder / "acq3091-bench-window.txt").string();
  acq::bench::ChosenFile window(form, window_file);

  acq::bench::Times wall;
  acq::bench::Times cpu;
  for (auto _ : state) {
    const double start = WallSeconds();
    if (!acq::bench::Round(runner, window, wall, cpu)) {
      state.SkipWithError("transfer failed");
      break;
    }
    state.SetIterationTime(WallSeconds() - start);
  }
  if (wall.rounds > 0 && wall.runner > 0 && cpu.runner > 0) {
    const double rounds = wall.rounds;
    state.counters["runner_ms"] = 1e3 * wall.runner / rounds;
    state.counters["window_ms"] = 1e3 * wall.window / rounds;
    state.counters["ratio"] = wall.Ratio();
    state.counters["cpu_runner_ms"] = 1e3 * cpu.runner / rounds;
    state.counters["cpu_window_ms"] = 1e3 * cpu.window / rounds;
    state.counters["cpu_ratio"] = cpu.Ratio();
  }
  QApplication::processEvents();
  std::filesystem::remove(runner.file);
  std::filesystem::remove(window_file);
  unsetenv("ACQ3091_SIM");
}

BENCHMARK(BM_WindowAgainstRunner)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  acq::SetUpApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
