// SPDX-License-Identifier: MIT
// The picture of an acquisition file: reading a two-channel file against
// the transfer's own writing of its data lines (the ratio in one run), the
// scene of a 1,920-pixel-wide picture, and its SVG document.
//   build/bench/acq3091-plot-bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "output/acquisition_lines.hpp"
#include "plot/acquisition_plot.hpp"
#include "plot/plot_scene.hpp"
#include "plot/svg_writer.hpp"
#include "support/acquisition_writing.hpp"
#include "support/sim_scenario.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The example's two channels, as the converted layout writes them.
struct ExampleText {
  ExampleText() {
    acq::test::FillExampleStore(store);
    inputs.store = &store;
    inputs.separator = ";";
    inputs.first = {0, acq::DeriveScales(acq::test::kExampleBlock)};
    inputs.second = acq::ChannelDescription{1, acq::DeriveScales(acq::test::kExampleBlock)};
  }
  // The data lines in memory, CR LF after each, as the file gets them.
  std::string DataLines() const {
    std::string text;
    acq::MakeDataLines(inputs, false, acq::kSamplesPerChannel, [&](int, std::string_view line) {
      text.append(line);
      text += "\r\n";
    });
    return text;
  }
  acq::SampleStore store;
  acq::DataLineInputs inputs;
};

std::string ExampleFile() {
  acq::test::ScratchFolder folder;
  const std::string path = folder.File("acq.txt");
  acq::test::WriteExampleFile(path, {});
  return acq::test::ReadFileBytes(path);
}

// Reading and converting the 4,016 lines against making the 4,000 data
// lines, interleaved so that both see the same machine; "ratio" is read
// time over write time.
void BM_ReadFileAgainstWritingIt(benchmark::State& state) {
  const ExampleText example;
  const std::string file = ExampleFile();
  double write_seconds = 0;
  double read_seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(example.DataLines());
    write_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    benchmark::DoNotOptimize(acq::plot::ReadAcquisitionText(file));
    read_seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["ratio"] = read_seconds / write_seconds;
  state.counters["read_ms"] = 1000 * read_seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadFileAgainstWritingIt)->Unit(benchmark::kMillisecond);

// Decimating 2 × 4,000 points into a 1,920-pixel-wide picture, with its
// axes and texts.
void BM_SceneOf1920Pixels(benchmark::State& state) {
  const acq::plot::AcquisitionPlot plot = acq::plot::ReadAcquisitionText(ExampleFile(), "acq.txt");
  for (auto _ : state) {
    benchmark::DoNotOptimize(acq::plot::BuildScene(plot, 1920, 1080, {}));
  }
}
BENCHMARK(BM_SceneOf1920Pixels)->Unit(benchmark::kMicrosecond);

void BM_SvgDocument(benchmark::State& state) {
  const acq::plot::AcquisitionPlot plot = acq::plot::ReadAcquisitionText(ExampleFile(), "acq.txt");
  for (auto _ : state) {
    benchmark::DoNotOptimize(acq::plot::SvgOfPlot(plot, '.'));
  }
}
BENCHMARK(BM_SvgDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
