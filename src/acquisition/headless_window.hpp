// SPDX-License-Identifier: MIT
#pragma once
// The transfer command's window without a screen: its options are set
// beforehand and its services only keep what they were told. The runner, the
// benchmarks and the tests use it.

#include <filesystem>
#include <optional>
#include <string>

#include "acquisition/transfer_command.hpp"

namespace acq {

class HeadlessWindow : public TransferWindow {
 public:
  // Options.
  std::filesystem::path file;  // the save dialog's answer
  bool confirm = true;   // false: the save dialog is cancelled
  int separator_item = 0;
  std::string special;
  bool raw = false;
  bool two_channels = false;
  FileFormat format = FileFormat::kProgram;
  std::optional<std::string> bus;  // the bus setting, before every other place
  std::optional<int> board;        // the board and the address, before the files
  std::optional<int> address;

  // What the window shows.
  bool progress_visible = false;
  int progress_max = 0;
  int progress_position = 0;
  bool wait_cursor = false;

  bool AskOutputFile(std::filesystem::path& path) override {
    if (confirm) {
      path = file;
    }
    return confirm;
  }
  int SeparatorItem() override { return separator_item; }
  std::string SpecialText() override { return special; }
  bool RawFlag() override { return raw; }
  bool TwoChannelFlag() override { return two_channels; }
  void SetProgressVisible(bool visible) override { progress_visible = visible; }
  void SetProgressMax(int max) override { progress_max = max; }
  void SetProgressPosition(int position) override { progress_position = position; }
  void SetWaitCursor(bool wait) override { wait_cursor = wait; }
  void RedrawNow() override {}
  std::optional<FileFormat> Format() override { return format; }
  std::optional<std::string> BusOption() override { return bus; }
  std::optional<int> BoardOption() override { return board; }
  std::optional<int> AddressOption() override { return address; }
};

}  // namespace acq
