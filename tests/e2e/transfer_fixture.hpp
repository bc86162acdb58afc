// SPDX-License-Identifier: MIT
#pragma once
// One transfer run in this process against the simulated oscilloscope, with
// a recording shell and a fake window.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "acquisition/transfer_command.hpp"
#include "acquisition/transfer_times.hpp"
#include "output/decimal_separator.hpp"
#include "support/bus_under_test.hpp"
#include "support/file_lines.hpp"
#include "support/recording_shell.hpp"
#include "support/sim_scenario.hpp"

namespace acq::test {

// First samples and scales whose first data line is known: H-zero 100,
// vertical scale 0.001, horizontal scale 0.000002, the first channel's first
// sample 00123 and the second's -0050. The first data line reads -0.000198
// and 0.123.
inline const std::string kKnownFirstLine =
    "sample.1.1=3030313233;sample.2.1=2D30303530;params.1=0,0,0,100,6,9,7,6";

class TransferTest : public ::testing::Test {
 protected:
  TransferTest() { SetDecimalSeparator('.'); }
  ~TransferTest() override { SetDecimalSeparator('.'); }

  // Runs one transfer with the scenario's settings, over `bus`. A fatal
  // failure's boxes are shown as the program shows them, without its end.
  TransferOutcome Run(const std::string& settings = "") {
    const TransferResult result = Transfer(settings);
    ShowProgramEndBoxes(result.end);
    return result.outcome;
  }
  TransferResult Transfer(const std::string& settings) {
    scenario_.emplace(settings);
    if (window.file.empty()) {
      window.file = folder.File("acquisition.txt");
    }
#if !defined(_WIN32)
    if (bus != Bus::kDriver) {
      SimulatedController controller(bus, controller_faults);
      const ScopedBusSetting setting(controller.Setting());
      const TransferResult result = TransferCommand(window, times);
      controller.Stop();  // its log complete before the test reads it
      return result;
    }
#endif
    return TransferCommand(window, times);
  }
  std::string FileBytes() const { return ReadFileBytes(window.file); }
  std::vector<std::string> FileLines() const { return SplitLines(FileBytes()); }
  std::vector<LoggedCall> Calls() const { return scenario_->Calls(); }
  const std::string& LogPath() const { return scenario_->LogPath(); }
  std::vector<Box> Boxes() const { return shell.boxes; }

  ScratchFolder folder;
  RecordingShell shell;
  FakeWindow window;
  Bus bus = Bus::kDriver;
  std::vector<std::string> controller_faults;  // the simulated controller's fault options
  TransferTimes times;

 private:
  std::optional<SimScenario> scenario_;
};

}  // namespace acq::test
