// SPDX-License-Identifier: MIT
#pragma once
// The transfer command: one press of "&Transfert", from the save dialog to
// the clean-up.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "common/shell.hpp"
#include "output/file_format.hpp"

namespace acq {

// What the command uses of the main window.
class TransferWindow {
 public:
  virtual ~TransferWindow() = default;
  // Shows the save dialog; true with the chosen full path when confirmed.
  // Windows: the path in UTF-16, any name the file system takes; Linux: the
  // file name's bytes.
  virtual bool AskOutputFile(std::filesystem::path& path) = 0;
  virtual int SeparatorItem() = 0;           // 0..4
  virtual std::string SpecialText() = 0;     // the edit box, in 8-bit encoding
  virtual bool RawFlag() = 0;                // "Données &brutes"
  virtual bool TwoChannelFlag() = 0;         // "&Deux voies"
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetWaitCursor(bool wait) = 0;  // hourglass or default
  virtual void RedrawNow() = 0;
  // The form of the file; nullopt: the settings file's (the program's own
  // when it names none).
  virtual std::optional<FileFormat> Format() { return std::nullopt; }
  // The bus setting given on the command line, which comes before every
  // other place; the windows have none.
  virtual std::optional<std::string> BusOption() { return std::nullopt; }
  // The board and the instrument's address given on the command line, which
  // come before the settings files; the windows have none.
  virtual std::optional<int> BoardOption() { return std::nullopt; }
  virtual std::optional<int> AddressOption() { return std::nullopt; }
};

enum class TransferOutcome {
  kCompleted,    // the file is complete and closed
  kCancelled,    // the save dialog was cancelled: nothing was done
  kFailed,       // ended through its error path, already reported
  kInterrupted,  // ended by an interruption (common/interruption.hpp), already
                 // reported: the program is expected to end
  kStopped,      // ended by a fatal failure of the bus, not yet reported: the
                 // program shows the boxes of its end, then ends
};

struct TransferResult {
  explicit TransferResult(TransferOutcome ended, ProgramEnd boxes = {})
      : outcome(ended), end(std::move(boxes)) {}
  TransferOutcome outcome;
  ProgramEnd end;  // kStopped: what the program shows before it ends
};

// How long a transfer waits (acquisition/transfer_times.hpp); the programs
// take the defaults, the tests shorten the waits.
struct TransferTimes;

// Runs one transfer. Whatever ends it early, the pending output is written
// and the file closed first, so that it holds every whole line when a box
// appears; a failure to close is reported after that box.
//  - An error that ends only the command: the exception box, then what the
//    command took is released (the progress bar reset and hidden, the cursor
//    restored, the instrument cleared and taken offline).
//  - An interruption: the same release, then "Transfert interrompu.".
//  - A fatal failure of the bus (a driver call that failed, a library that
//    cannot be bound): the instrument taken offline, the bus given back,
//    and kStopped with the boxes the program shows before it ends.
TransferResult TransferCommand(TransferWindow& window);
TransferResult TransferCommand(TransferWindow& window, const TransferTimes& times);

// The top of a program, after a transfer: a fatal failure's boxes and the
// end of the program (the shell's Stop); otherwise nothing.
void EndProgramIfStopped(const TransferResult& result);

// What closing the main window does to the bus: one reference to the driver
// library let go, when it is loaded.
void ReleaseBusAtClose();

}  // namespace acq
