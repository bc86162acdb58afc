// SPDX-License-Identifier: MIT
#include "acquisition/transfer_command.hpp"
#include "acquisition/transfer_times.hpp"

#include <ctime>
#include <optional>

#include "acquisition/analysis_header.hpp"
#include "acquisition/channel_protocol.hpp"
#include "acquisition/lab_settings.hpp"
#include "common/shell.hpp"
#include "common/errors.hpp"
#include "common/interruption.hpp"
#include "common/local_time.hpp"
#include "common/sample_store.hpp"
#include "gpib/bus_setting.hpp"
#include "gpib/gpib_bus.hpp"
#include "gpib/gpib_driver.hpp"
#include "gpib/gpib_failure.hpp"
#include "output/acquisition_lines.hpp"
#include "output/analysis_file.hpp"
#include "output/decimal_separator.hpp"

namespace acq {
namespace {

constexpr int kOneChannelMax = kSamplesPerChannel;
constexpr int kTwoChannelMax = 2 * kSamplesPerChannel;

// Only the channel digits 0 and 1 have a bank in the sample store.
void RequireBank(std::int32_t digit) {
  if (!SampleStore::HasBank(digit)) {
    throw TransferError("Numéro de voie incorrect : " + std::to_string(digit));
  }
}

// What a run has taken and must give back, whichever way it ends.
struct RunState {
  explicit RunState(const TransferTimes& run_times) : times(run_times) {}
  ~RunState() {
    if (bus && times.bus_ending) {
      times.bus_ending(*bus);
    }
  }
  const TransferTimes& times;
  std::optional<AcquisitionFile> file;
  std::unique_ptr<GpibBus> bus;  // let go of last, whichever way the run ends
  std::optional<Instrument> instrument;
  bool instrument_open = false;
  bool progress_shown = false;
  bool wait_cursor = false;
};

// Writes what is pending and closes, before any box of the run's end
// appears; a failure is kept to be reported after that box.
std::optional<FileError> CloseFile(RunState& run) {
  if (run.file) {
    try {
      run.file->Close();
    } catch (const FileError& error) {
      return error;
    }
  }
  return std::nullopt;
}

void ReportCloseFailure(const std::optional<FileError>& failure) {
  if (failure) {
    ShowExceptionBox(*failure);
  }
}

// The progress bar, the cursor and the instrument, as a completed run leaves them.
void Release(TransferWindow& window, RunState& run) {
  if (run.progress_shown) {
    window.SetProgressPosition(0);
    window.SetProgressVisible(false);
  }
  if (run.wait_cursor) {
    window.SetWaitCursor(false);
  }
  if (run.instrument_open) {
    CloseInstrument(*run.instrument);
  }
}

void RunTransfer(TransferWindow& window, RunState& run, const std::filesystem::path& path) {
  // A setting refused touches neither the file nor the bus.
  const LabSettings settings =
      LabSettingsInForce({window.BusOption(), window.BoardOption(), window.AddressOption()});
  const BusChoice bus = ChosenBus(window.BusOption());
  ThrowIfInterrupted();
  // Opened, and locked against a second transfer, before the bus is touched;
  // a file that is there keeps its bytes until its first line goes out (the
  // first header block, or the whole file for analysis tools), so that a
  // failure before it leaves the file as it was.
  run.file.emplace(path);
  run.bus = OpenBus(bus, run.times.controller);
  Instrument& instrument =
      run.instrument.emplace(Instrument{*run.bus, 0, run.times.handshake_limit, settings.place});
  // The file for analysis tools is written whole once the instrument is
  // read; the program's own takes each header block as its channel ends.
  const bool analysis = window.Format().value_or(settings.format) == FileFormat::kAnalysis;
  AnalysisHeader header;

  DataLineInputs lines;
  // The group's item, then the edit box's text, in that order.
  const int separator_item = window.SeparatorItem();
  lines.separator = SeparatorText(separator_item, window.SpecialText());
  lines.decimal_separator = DecimalSeparator();

  OpenInstrument(instrument);
  run.instrument_open = true;
  ThrowIfInterrupted();
  window.RedrawNow();

  CommandBuffer buffer{};
  SendHandshake(instrument, buffer);
  const std::int32_t first_digit = ReadChannelHeader(instrument, buffer, true);
  RequireBank(first_digit);
  header.model = ModelByte(buffer);
  header.time = IsoLocalTime(std::time(nullptr));

  window.SetWaitCursor(true);
  run.wait_cursor = true;
  window.SetProgressVisible(true);
  run.progress_shown = true;
  window.SetProgressMax(window.TwoChannelFlag() ? kTwoChannelMax : kOneChannelMax);

  SampleStore store;
  // An interruption is noticed before each driver call of the samples and
  // before each data line.
  const ParameterBlock first = ReadChannelData(instrument, buffer, store, first_digit, [&](int n) {
    ThrowIfInterrupted();
    window.SetProgressPosition(n);
  });
  lines.store = &store;
  lines.first.digit = first_digit;
  lines.first.scales = DeriveScales(first);
  if (analysis) {
    header.first = DescribeChannel(first_digit, first);
  } else {
    WriteHeaderBlock(*run.file, first_digit, lines.separator, first);
    // The file holds its whole blocks while the instrument is read again.
    run.file->WriteWholeBlocks();
  }

  if (window.TwoChannelFlag()) {
    const std::int32_t second_digit = ReadChannelHeader(instrument, buffer, false);
    RequireBank(second_digit);
    window.SetProgressVisible(true);
    const ParameterBlock second =
        ReadChannelData(instrument, buffer, store, second_digit, [&](int n) {
          ThrowIfInterrupted();
          window.SetProgressPosition(kSamplesPerChannel + n);
        });
    ChannelDescription& described = lines.second.emplace();
    described.digit = second_digit;
    described.scales.vertical = DeriveScale(second[kVerticalDigit], second[kVerticalPower]);
    if (analysis) {
      header.second = DescribeChannel(second_digit, second);
    } else {
      WriteHeaderBlock(*run.file, second_digit, lines.separator, second);
      run.file->WriteWholeBlocks();
    }
  }

  // Nothing can change the layout while the lines are written: the flag is
  // read once, as they begin.
  if (analysis) {
    header.bus = BusDescription(bus, settings.place.board, settings.place.address);
    WriteAnalysisFile(*run.file, header, lines, window.RawFlag());
  } else {
    WriteDataLines(*run.file, lines, window.RawFlag());
  }
  run.file->Close();

  window.SetProgressPosition(0);
  window.SetProgressVisible(false);
  run.progress_shown = false;
  CloseInstrument(instrument);
  run.instrument_open = false;
  window.SetWaitCursor(false);
  run.wait_cursor = false;
}

}  // namespace

TransferResult TransferCommand(TransferWindow& window, const TransferTimes& times) {
  std::filesystem::path path;
  if (!window.AskOutputFile(path)) {
    return TransferResult(TransferOutcome::kCancelled);
  }

  RunState run(times);
  try {
    RunTransfer(window, run, path);
    return TransferResult(TransferOutcome::kCompleted);
  } catch (const FatalBusError& failure) {
    // Every line written so far reaches the file, the instrument goes
    // offline and the bus is given back; the boxes are the program's to
    // show, before it ends.
    const std::optional<FileError> close_failure = CloseFile(run);
    if (failure.InstrumentOpened() && run.instrument) {
      run.bus->Ibonl(run.instrument->device, 0);
    }
    if (run.bus) {
      run.bus->ReleaseAtFailure();
    }
    TransferResult result(TransferOutcome::kStopped);
    result.end.error_boxes = failure.BoxTexts();
    if (close_failure) {
      result.end.close_failure = ExceptionBoxText(*close_failure);
    }
    return result;
  } catch (const TransferInterrupted& interruption) {
    // The program is asked to end: everything is given back before the
    // message, which may be the last thing it shows.
    const std::optional<FileError> close_failure = CloseFile(run);
    Release(window, run);
    ShowExceptionBox(interruption);
    ReportCloseFailure(close_failure);
    return TransferResult(TransferOutcome::kInterrupted);
  } catch (const std::exception& error) {
    const std::optional<FileError> close_failure = CloseFile(run);
    ShowExceptionBox(error);
    ReportCloseFailure(close_failure);
    Release(window, run);
    return TransferResult(TransferOutcome::kFailed);
  }
}

TransferResult TransferCommand(TransferWindow& window) {
  return TransferCommand(window, TransferTimes{});
}

void EndProgramIfStopped(const TransferResult& result) {
  if (result.outcome == TransferOutcome::kStopped) {
    EndProgram(result.end);
  }
}

void ReleaseBusAtClose() { ReleaseDriverLibrary(); }

}  // namespace acq
