// SPDX-License-Identifier: MIT
#pragma once
// A shell that records every box, and a headless window whose every service
// call is recorded.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/headless_window.hpp"
#include "common/shell.hpp"

namespace acq::test {

struct Box {
  std::string caption;
  std::string text;
  bool operator==(const Box&) const = default;
};

inline std::string Describe(const std::vector<Box>& boxes) {
  std::string out;
  for (const Box& box : boxes) {
    out += box.caption + ": " + box.text + "\n";
  }
  return out;
}

// Records the boxes, and calls `on_box` with each as it appears (while it
// would be open); Stop prints them to standard error (one "Caption: text"
// line each, for death tests to match) and ends the process with exit code 0,
// as the program does.
class RecordingShell final : public Shell {
 public:
  RecordingShell() : previous_(SetShell(this)) {}
  ~RecordingShell() override { SetShell(previous_); }

  std::vector<Box> boxes;
  std::function<void(const Box&)> on_box;

  void ErrorBox(const std::string& text) override { Show({"Erreur", text}); }
  void InformationBox(const std::string& text) override { Show({"Information", text}); }
  void NoticeBox(const std::string& text) override { Show({kApplicationTitle, text}); }
  void ExceptionBox(const std::string& text) override { Show({kApplicationTitle, text}); }
  [[noreturn]] void Stop() override {
    // A death test's parent reads the boxes on standard error.
    std::fputs(Describe(boxes).c_str(), stderr);
    std::fflush(nullptr);
    std::_Exit(0);
  }

 private:
  void Show(const Box& box) {
    boxes.push_back(box);
    if (on_box) on_box(box);
  }

  Shell* previous_;
};

// The headless window, with every service call recorded.
class FakeWindow final : public HeadlessWindow {
 public:
  std::vector<std::string> calls;  // every service call, in order, positions excepted
  std::vector<int> positions;      // every progress position, in order
  int raw_flag_reads = 0;
  int two_channel_reads = 0;
  // Called from within RedrawNow ("RedrawNow", 0), SetProgressPosition
  // ("Progress", the position) and RawFlag ("RawFlag", the reads so far):
  // something that happens at that moment of the transfer.
  std::function<void(const std::string& call, int value)> during;

  bool AskOutputFile(std::filesystem::path& path) override {
    calls.push_back("AskOutputFile");
    return HeadlessWindow::AskOutputFile(path);
  }
  int SeparatorItem() override {
    calls.push_back("SeparatorItem");
    return HeadlessWindow::SeparatorItem();
  }
  std::string SpecialText() override {
    calls.push_back("SpecialText");
    return HeadlessWindow::SpecialText();
  }
  bool RawFlag() override {
    ++raw_flag_reads;
    if (during) during("RawFlag", raw_flag_reads);
    return HeadlessWindow::RawFlag();
  }
  bool TwoChannelFlag() override {
    calls.push_back("TwoChannelFlag");
    ++two_channel_reads;
    return HeadlessWindow::TwoChannelFlag();
  }
  void SetProgressVisible(bool visible) override {
    calls.push_back(visible ? "ShowProgress" : "HideProgress");
    HeadlessWindow::SetProgressVisible(visible);
  }
  void SetProgressMax(int max) override {
    calls.push_back("ProgressMax " + std::to_string(max));
    HeadlessWindow::SetProgressMax(max);
  }
  void SetProgressPosition(int position) override {
    positions.push_back(position);
    HeadlessWindow::SetProgressPosition(position);
    if (during) during("Progress", position);
  }
  void SetWaitCursor(bool wait) override {
    calls.push_back(wait ? "WaitCursor" : "DefaultCursor");
    HeadlessWindow::SetWaitCursor(wait);
  }
  void RedrawNow() override {
    calls.push_back("RedrawNow");
    if (during) during("RedrawNow", 0);
  }
};

}  // namespace acq::test
