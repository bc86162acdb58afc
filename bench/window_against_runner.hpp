// SPDX-License-Identifier: MIT
#pragma once
// The window's whole transfer against the runner's: the same options, the
// same simulated oscilloscope with no bus latency, one after the other in
// every round, so that the ratio comes from one run on one machine. The
// window's save dialog is answered with the file at once (no user is timed);
// every other service is the window's own: the hourglass, the progress bar
// shown, set 8000 times and hidden, the redraws.

#include <filesystem>
#include <string>
#include <utility>

#include "acquisition/headless_window.hpp"
#include "acquisition/transfer_command.hpp"
#include "clocks.hpp"

namespace acq::bench {

// A window whose save dialog gives `file` at once; everything else is the
// window's.
class ChosenFile final : public TransferWindow {
 public:
  ChosenFile(TransferWindow& window, std::string file) : window_(window), file_(std::move(file)) {}

  bool AskOutputFile(std::filesystem::path& path) override {
    path = file_;
    return true;
  }
  int SeparatorItem() override { return window_.SeparatorItem(); }
  std::string SpecialText() override { return window_.SpecialText(); }
  bool RawFlag() override { return window_.RawFlag(); }
  bool TwoChannelFlag() override { return window_.TwoChannelFlag(); }
  void SetProgressVisible(bool visible) override { window_.SetProgressVisible(visible); }
  void SetProgressMax(int max) override { window_.SetProgressMax(max); }
  void SetProgressPosition(int position) override { window_.SetProgressPosition(position); }
  void SetWaitCursor(bool wait) override { window_.SetWaitCursor(wait); }
  void RedrawNow() override { window_.RedrawNow(); }

 private:
  TransferWindow& window_;
  std::string file_;
};

struct Times {
  double runner = 0;  // seconds, summed over the rounds
  double window = 0;
  int rounds = 0;
  double Ratio() const { return runner > 0 ? window / runner : 0; }
};

// One round: the runner's transfer (the headless window the runner uses),
// then the window's, each timed by the wall clock and by this thread's CPU
// time. False when either did not complete.
inline bool Round(HeadlessWindow& runner, TransferWindow& window, Times& wall, Times& cpu) {
  const double wall0 = WallSeconds();
  const double cpu0 = ThreadSeconds();
  if (TransferCommand(runner).outcome != TransferOutcome::kCompleted) {
    return false;
  }
  const double wall1 = WallSeconds();
  const double cpu1 = ThreadSeconds();
  if (TransferCommand(window).outcome != TransferOutcome::kCompleted) {
    return false;
  }
  const double wall2 = WallSeconds();
  const double cpu2 = ThreadSeconds();
  wall.runner += wall1 - wall0;
  wall.window += wall2 - wall1;
  cpu.runner += cpu1 - cpu0;
  cpu.window += cpu2 - cpu1;
  ++wall.rounds;
  ++cpu.rounds;
  return true;
}

}  // namespace acq::bench
