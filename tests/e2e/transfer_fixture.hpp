#pragma once
// One transfer run in this process against the simulated oscilloscope, with
// a recording shell and a fake window.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "acquisition/transfer_command.hpp"
#include "output/decimal_separator.hpp"
#include "support/file_lines.hpp"
#include "support/recording_shell.hpp"
#include "support/sim_scenario.hpp"

namespace acq::test {

// The bytes of every read of `count` bytes in the log, in order.
inline std::vector<std::string> ReadBytes(const std::vector<LoggedCall>& calls, int count) {
  std::vector<std::string> reads;
  for (const LoggedCall& call : calls) {
    if (call.name == "ibrd" && call.Field("count") == std::to_string(count)) {
      std::string bytes;
      const std::string hex = call.Field("bytes");
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      }
      reads.push_back(bytes);
    }
  }
  return reads;
}

class TransferTest : public ::testing::Test {
 protected:
  TransferTest() { SetDecimalSeparator('.'); }
  ~TransferTest() override { SetDecimalSeparator('.'); }

  // Runs one transfer with the scenario's settings.
  TransferOutcome Run(const std::string& settings = "") {
    scenario_.emplace(settings);
    if (window.file.empty()) {
      window.file = folder.File("acquisition.txt");
    }
    return TransferCommand(window);
  }
  std::string FileBytes() const { return ReadFileBytes(window.file); }
  std::vector<std::string> FileLines() const { return SplitLines(FileBytes()); }
  std::vector<LoggedCall> Calls() const { return scenario_->Calls(); }
  const std::string& LogPath() const { return scenario_->LogPath(); }
  std::vector<Box> Boxes() const { return shell.boxes; }

  ScratchFolder folder;
  RecordingShell shell;
  FakeWindow window;

 private:
  std::optional<SimScenario> scenario_;
};

}  // namespace acq::test
