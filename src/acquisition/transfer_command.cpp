#include "acquisition/transfer_command.hpp"

#include <ctime>
#include <optional>

#include "acquisition/analysis_header.hpp"
#include "acquisition/channel_protocol.hpp"
#include "common/shell.hpp"
#include "common/errors.hpp"
#include "common/interruption.hpp"
#include "common/local_time.hpp"
#include "common/sample_store.hpp"
#include "gpib/bus_setting.hpp"
#include "gpib/gpib_driver.hpp"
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
    throw ETransferError("Numéro de voie incorrect : " + std::to_string(digit));
  }
}

// What a run has taken and must give back, whichever way it ends.
struct RunState {
  std::optional<AcquisitionFile> file;
  bool instrument_open = false;
  bool progress_shown = false;
  bool wait_cursor = false;
};

// Writes what is pending and closes, before any box of the run's end
// appears; a failure is kept to be reported after that box.
std::optional<EInOutError> CloseFile(RunState& run) {
  if (run.file) {
    try {
      run.file->Close();
    } catch (const EInOutError& error) {
      return error;
    }
  }
  return std::nullopt;
}

void ReportCloseFailure(const std::optional<EInOutError>& failure) {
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
    CloseInstrument();
  }
}

void RunTransfer(TransferWindow& window, RunState& run, const std::filesystem::path& path) {
  const BusChoice bus = ChosenBus();  // a malformed setting touches neither the file nor the bus
  ThrowIfInterrupted();
  // Opened, and locked against a second transfer, before the bus is touched;
  // a file that is there keeps its bytes until its first line goes out (the
  // first header block, or the whole file for analysis tools), so that a
  // failure before it leaves the file as it was.
  run.file.emplace(path);
  BindBus(bus);
  // The file for analysis tools is written whole once the instrument is
  // read; the program's own takes each header block as its channel ends.
  const bool analysis = window.Format() == FileFormat::kAnalysis;
  AnalysisHeader header;

  DataLineInputs lines;
  // The group's item, then the edit box's text, in that order.
  const int separator_item = window.SeparatorItem();
  lines.separator = SeparatorText(separator_item, window.SpecialText());
  lines.decimal_separator = DecimalSeparator();

  OpenInstrument();
  run.instrument_open = true;
  ThrowIfInterrupted();
  window.RedrawNow();

  CommandBuffer buffer{};
  SendHandshake(buffer);
  const std::int32_t first_digit = ReadChannelHeader(buffer, true);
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
  const ParameterBlock first = ReadChannelData(buffer, store, first_digit, [&](int n) {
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
    const std::int32_t second_digit = ReadChannelHeader(buffer, false);
    RequireBank(second_digit);
    window.SetProgressVisible(true);
    const ParameterBlock second = ReadChannelData(buffer, store, second_digit, [&](int n) {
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
    header.bus = BusDescription(bus, kBoardIndex, kPrimaryAddress);
    WriteAnalysisFile(*run.file, header, lines, window.RawFlag());
  } else {
    WriteDataLines(*run.file, lines, window.RawFlag());
  }
  run.file->Close();

  window.SetProgressPosition(0);
  window.SetProgressVisible(false);
  run.progress_shown = false;
  CloseInstrument();
  run.instrument_open = false;
  window.SetWaitCursor(false);
  run.wait_cursor = false;
}

}  // namespace

TransferOutcome TransferCommand(TransferWindow& window) {
  std::filesystem::path path;
  if (!window.AskOutputFile(path)) {
    return TransferOutcome::kCancelled;
  }

  RunState run;
  try {
    RunTransfer(window, run, path);
    return TransferOutcome::kCompleted;
  } catch (const FatalReport& report) {
    // Every line written so far reaches the file before the first box; the
    // report then goes on as it stands, to the stop of the program.
    const std::optional<EInOutError> close_failure = CloseFile(run);
    report.ShowBoxes();
    ReportCloseFailure(close_failure);
    report.Stop();
  } catch (const EInterrupted& interruption) {
    // The program is asked to end: everything is given back before the
    // message, which may be the last thing it shows.
    const std::optional<EInOutError> close_failure = CloseFile(run);
    Release(window, run);
    ShowExceptionBox(interruption);
    ReportCloseFailure(close_failure);
    return TransferOutcome::kInterrupted;
  } catch (const std::exception& error) {
    const std::optional<EInOutError> close_failure = CloseFile(run);
    ShowExceptionBox(error);
    ReportCloseFailure(close_failure);
    Release(window, run);
    return TransferOutcome::kFailed;
  }
}

}  // namespace acq
