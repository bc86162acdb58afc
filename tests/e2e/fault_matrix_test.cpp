// SPDX-License-Identifier: MIT
// Every way a transfer can fail, end to end: what the user sees, what the file
// holds afterwards, what went on the bus, and the window's state.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/shell.hpp"
#include "e2e/runner_fixture.hpp"
#include "e2e/transfer_fixture.hpp"
#include "support/binding_failures.hpp"
#include "support/bus_under_test.hpp"
#include "support/old_file.hpp"
#include "support/path_failures.hpp"
#include "support/short_times.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

// A failure that ends only the command.
struct ErrorRow {
  std::string name;
  std::string settings;        // the simulator's scenario
  std::string file;            // "" for the scratch folder's file, which holds kOldBytes
  bool two_channels;
  bool raw;
  std::string boxes;           // as Describe gives them
  std::size_t lines;           // lines the file keeps, or kOldBytesKept
  bool bus_opened;             // whether the instrument was opened (and must be closed)
  std::vector<Bus> buses = EveryBus();
};

class FaultMatrix : public TransferTest,
                    public ::testing::WithParamInterface<std::tuple<ErrorRow, Bus>> {};

TEST_P(FaultMatrix, ErrorPathReportsAndReleases) {
  const ErrorRow& row = std::get<0>(GetParam());
  bus = std::get<1>(GetParam());
  mkdir(folder.File(kEmptyFolder).c_str(), 0755);
  if (!row.file.empty()) {
    window.file = row.file[0] == '/' ? row.file : folder.File(row.file);
  } else {
    window.file = folder.File("acquisition.txt");
    WriteOldFile(window.file);
  }
  window.two_channels = row.two_channels;
  window.raw = row.raw;

  EXPECT_EQ(Run(row.settings), TransferOutcome::kFailed);
  EXPECT_EQ(Describe(Boxes()), row.boxes);

  if (std::filesystem::is_regular_file(window.file)) {
    ExpectOldBytesOrWholeLines(FileBytes(), row.lines);
  } else {
    EXPECT_EQ(row.lines, 0u);
  }

  // Whatever the command took is given back.
  EXPECT_FALSE(window.progress_visible);
  EXPECT_FALSE(window.wait_cursor);
  if (!window.positions.empty()) {
    EXPECT_EQ(window.positions.back(), 0);
  }
  const auto calls = Calls();
  if (row.bus_opened && bus != Bus::kDriver) {
    // Cleared, given back to local, and the controller's line closed (the
    // gateway's link destroyed first).
    const std::vector<std::string> closing = ClosingCalls(bus);
    ASSERT_GE(calls.size(), closing.size());
    for (std::size_t i = 0; i < closing.size(); ++i) {
      EXPECT_EQ(calls[calls.size() - closing.size() + i].name, closing[i]);
    }
  } else if (row.bus_opened) {
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].name, "ibclr");
    EXPECT_EQ(calls.back().name, "ibonl");
    EXPECT_EQ(calls.back().Field("v"), "0");
  } else {
    EXPECT_TRUE(calls.empty()) << "the bus must stay untouched";
  }
}

// The output paths that cannot be created, then what fails later. What
// does not depend on the bus (the file's errors, the text of the values)
// runs over the driver library alone; a zero byte, which a controller's line
// must carry like any other, and the release of each bus after an error
// between the channels or within the second, over every bus.
std::vector<ErrorRow> ErrorRows() {
  const std::vector<Bus> one_bus = {Bus::kDriver};
  std::vector<ErrorRow> rows;
  for (const PathFailureRow& path : PathFailureRows()) {
    rows.push_back(ErrorRow{path.name, "", path.path, false, false,
                            "Nicolet 3091: " + path.message + ".\n", 0, false, one_bus});
  }
  rows.insert(rows.end(), {
        ErrorRow{"FullDisk", "", "/dev/full", true, false, "Nicolet 3091: Disque plein.\n", 0,
                 true, one_bus},
        ErrorRow{"FirstDigitNotADigit", "channels=x", "", false, false,
                 "Nicolet 3091: 'x' n'est pas une valeur entière correcte.\n", kOldBytesKept, true,
                 one_bus},
        ErrorRow{"FirstDigitZeroByte", "header.1=00003100000000", "", false, false,
                 "Nicolet 3091: '\n", kOldBytesKept, true},
        ErrorRow{"FirstDigitWithoutBank", "channels=7", "", false, false,
                 "Nicolet 3091: Numéro de voie incorrect : 7.\n", kOldBytesKept, true, one_bus},
        ErrorRow{"SecondDigitNotADigit", "channels=0-", "", true, false,
                 "Nicolet 3091: '-' n'est pas une valeur entière correcte.\n", 8, true, one_bus},
        ErrorRow{"SecondDigitWithoutBank", "channels=09", "", true, true,
                 "Nicolet 3091: Numéro de voie incorrect : 9.\n", 8, true},
        ErrorRow{"ParameterWithBlank", "param.1.2=3132203334", "", false, false,
                 "Nicolet 3091: '12 34' n'est pas une valeur entière correcte.\n", kOldBytesKept, true,
                 one_bus},
        ErrorRow{"ParameterStartingWithZeroByte", "param.2.8=0031323334", "", true, false,
                 "Nicolet 3091: '' n'est pas une valeur entière correcte.\n", 8, true},
        ErrorRow{"VerticalScaleOverflow", "params.1=0,0,0,100,6,99999,6,6", "", false, false,
                 "Nicolet 3091: Débordement flottant.\n", kOldBytesKept, true, one_bus},
        ErrorRow{"ScaleBeyondDouble", "params.2=0,0,0,0,9,320,6,6", "", true, false,
                 "Nicolet 3091: Débordement flottant.\n", 8, true, one_bus},
        ErrorRow{"SampleWithBlank", "sample.1.3=3132203334", "", false, false,
                 "Nicolet 3091: '12 34' n'est pas une valeur entière correcte.\n", 10, true,
                 one_bus},
        ErrorRow{"SampleWithZeroByte", "sample.2.5=0031323334", "", true, false,
                 "Nicolet 3091: '\n", 20, true}});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FaultMatrix, ::testing::ValuesIn(OverBuses<ErrorRow>(ErrorRows())),
    [](const auto& info) {
      return std::get<0>(info.param).name + BusSuffix(std::get<1>(info.param));
    });

// The program's own bound, waited out once.
TEST_F(FaultMatrix, HandshakeThatNeverSucceedsEndsAfterItsBound) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("handshake_fail=always"), TransferOutcome::kFailed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Describe(Boxes()), "Nicolet 3091: L'oscilloscope ne répond pas.\n");
  EXPECT_EQ(FileBytes(), "");
  // Millions of writes in 10 s: read the log as a stream. Opened and cleared,
  // then nothing but failing "S" writes, then cleared and taken offline.
  std::ifstream log(LogPath());
  std::vector<std::string> lines;
  std::string line;
  std::size_t handshakes = 0;
  while (std::getline(log, line)) {
    if (line.rfind("ibwrt ud=1 count=1 bytes=53 sta=8000 ", 0) == 0) {
      ++handshakes;
      if (lines.size() != 2) {
        ADD_FAILURE() << "a handshake out of place: " << line;
        break;
      }
    } else {
      lines.push_back(line.substr(0, line.find(' ')));
    }
  }
  EXPECT_GT(handshakes, 1u);
  EXPECT_EQ(lines, (std::vector<std::string>{"ibdev", "ibclr", "ibclr", "ibonl"}));
  EXPECT_FALSE(window.wait_cursor);
}

TEST_F(FaultMatrix, RawLayoutWritesAnySampleUnchanged) {
  window.raw = true;
  ASSERT_EQ(Run("sample.1.3=3132203334;sample.1.4=0000000000"), TransferOutcome::kCompleted);
  const std::string bytes = FileBytes();
  EXPECT_NE(bytes.find("\r\n12 34\r\n"), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\r\n\0\0\0\0\0\r\n", 9)), std::string::npos);
}

TEST_F(FaultMatrix, ShortParameterRecordKeepsTheBytesOfTheOneBefore) {
  // Record 2 brings "12345", record 3 only "9": the buffer then holds "92345".
  ASSERT_EQ(Run("param.1.2=3132333435;param.1.3=39"), TransferOutcome::kCompleted);
  const auto lines = FileLines();
  EXPECT_EQ(lines[1], "Reset H-Zero(0)  12345");
  EXPECT_EQ(lines[2], "Rien(0)  92345");
}

// --- Fatal failures: the boxes, then the stop with exit code 0 -------------

// The transfer gives back what it holds and leaves the boxes to the
// program's top, which shows them and ends: in this process, the outcome's
// boxes; a death test where a fresh process is needed, and through the
// runner. The child of a death test runs the test's body again; both sides
// find the file and the log through this folder, named in the environment.
std::string FatalFolder() {
  if (const char* dir = std::getenv("ACQ_TEST_FATAL_DIR")) {
    return dir;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "acq3091-fatal-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  setenv("ACQ_TEST_FATAL_DIR", made ? made : "/tmp", 1);
  return std::getenv("ACQ_TEST_FATAL_DIR");
}

// Where a failure that stops the program is met: in this process, and,
// on Linux, through the runner (the Windows runner's are tests/windows').
enum class Layer { kInProcess, kRunner };

std::vector<Layer> Layers() {
#if defined(_WIN32)
  return {Layer::kInProcess};
#else
  return {Layer::kInProcess, Layer::kRunner};
#endif
}

std::string LayerSuffix(Layer layer) { return layer == Layer::kRunner ? "_Runner" : ""; }

// What the death tests share: a folder both sides of the test find, the
// environment put back afterwards, and the transfer that must stop the program.
template <typename Row>
class StopTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* path = std::getenv("LD_LIBRARY_PATH");
    saved_path_ = path != nullptr ? path : "";
    dir_ = FatalFolder();
    file_ = dir_ + "/acquisition.txt";
    log_ = dir_ + "/sim.log";
  }
  void TearDown() override {
    setenv("LD_LIBRARY_PATH", saved_path_.c_str(), 1);
    unsetenv("ACQ3091_SIM");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    unsetenv("ACQ_TEST_FATAL_DIR");
  }
  // In the death test's child: a transfer, which the failure must stop, and
  // the program's top after it.
  static void TransferUntilStop(const std::string& file, bool two_channels) {
    RecordingShell shell;
    FakeWindow window;
    window.file = file;
    window.two_channels = two_channels;
    RunHandler([&] { EndProgramIfStopped(TransferCommand(window, ShortTimes())); });
    std::_Exit(3);  // never reached: the failure stops the program
  }

  // The transfer through `layer`, which the failure must stop: in this
  // process the transfer shows no box and gives `boxes` for the program's
  // end (in a fresh process the program stops with exit code 0 and writes
  // them); the runner's whole standard error is `boxes`, and its exit status 1.
  void ExpectStop(Layer layer, bool two_channels, const std::string& boxes,
                  const TransferTimes& times = ShortTimes(), bool fresh_process = false) {
    if (layer == Layer::kInProcess && fresh_process) {
      EXPECT_EXIT(TransferUntilStop(file_, two_channels), ::testing::ExitedWithCode(0),
                  ::testing::HasSubstr(boxes));
      return;
    }
    if (layer == Layer::kInProcess) {
      RecordingShell shell;
      FakeWindow window;
      window.file = file_;
      window.two_channels = two_channels;
      const TransferResult result = TransferCommand(window, times);
      EXPECT_EQ(result.outcome, TransferOutcome::kStopped);
      EXPECT_TRUE(shell.boxes.empty()) << Describe(shell.boxes);
      std::string shown;
      for (const std::string& box : result.end.error_boxes) shown += "Erreur: " + box + "\n";
      EXPECT_EQ(shown, boxes);
      EXPECT_FALSE(result.end.close_failure);
      return;
    }
    std::vector<std::string> args;
    if (two_channels) args.push_back("--two-channels");
    args.push_back(file_);
    const ProcessResult result = RunProcessIn("", kRunner, args, {{"LC_ALL", "C"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, boxes);
  }

  std::string saved_path_;
  std::string dir_;
  std::string file_;
  std::string log_;
};

struct FatalRow {
  std::string name;
  std::string settings;
  bool two_channels;
  std::vector<std::string> boxes;
  std::size_t lines;  // lines the file keeps, or kOldBytesKept
  std::vector<Bus> buses = EveryBus();
};

using FatalFailure = StopTest<std::tuple<FatalRow, Bus, Layer>>;

TEST_P(FatalFailure, BoxesThenOfflineThenStop) {
  const auto& [row, bus, layer] = GetParam();
  WriteOldFile(file_);
  setenv("ACQ3091_SIM", ("log=" + log_ + ";" + row.settings).c_str(), 1);
#if !defined(_WIN32)
  // The controller starts here, with the scenario.
  std::optional<SimulatedController> controller;
  std::optional<ScopedBusSetting> setting;
  if (bus != Bus::kDriver) {
    setting.emplace(controller.emplace(bus).Setting());
  }
#endif

  std::string expected;
  for (const std::string& box : row.boxes) expected += "Erreur: " + box + "\n";
  // One row waits a controller's read out at the program's own bound: the
  // driver's timeout code, 10 s.
  const bool own_bound = bus == Bus::kPrologixTcp && row.name == "SampleReadFails";
  const auto start = std::chrono::steady_clock::now();
  ExpectStop(layer, row.two_channels, expected, own_bound ? TransferTimes() : ShortTimes());
  if (own_bound) {
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }

  // The lines written before the failure are in the file, whole; a failure
  // before the first line leaves the old file as it was.
  ExpectOldBytesOrWholeLines(ReadFileBytes(file_), row.lines);
  // The device was taken offline last, then the driver released for good;
  // through a controller, given back to local and its line closed.
#if !defined(_WIN32)
  if (controller) controller->Stop();
#endif
  const auto calls = ReadSimLog(log_);
  ASSERT_GE(calls.size(), 2u);
  if (bus != Bus::kDriver) {
    const std::vector<std::string> offline = OfflineCalls(bus);
    ASSERT_GE(calls.size(), offline.size());
    for (std::size_t i = 0; i < offline.size(); ++i) {
      EXPECT_EQ(calls[calls.size() - offline.size() + i].name, offline[i]);
    }
    return;
  }
  EXPECT_EQ(calls[calls.size() - 2].name, "ibonl");
  EXPECT_EQ(calls[calls.size() - 2].Field("v"), "0");
  EXPECT_EQ(calls.back().name, "unload");
}

// Through a controller a failed read is one that ran out of time: the rows
// wait a short bound, and one the 10 seconds of the driver's timeout code.
// Every row over each of its buses in this process, and through the runner
// over the driver library.
std::vector<std::tuple<FatalRow, Bus, Layer>> FatalCases(const std::vector<FatalRow>& rows) {
  std::vector<std::tuple<FatalRow, Bus, Layer>> cases;
  for (const auto& [row, bus] : OverBuses(rows)) {
    for (const Layer layer : Layers()) {
      if (layer == Layer::kInProcess || bus == Bus::kDriver) cases.emplace_back(row, bus, layer);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FatalFailure,
    ::testing::ValuesIn(FatalCases({
        // Opening a device through a controller is the controller's answer
        // (the rows of the lines below).
        FatalRow{"DeviceDoesNotOpen", "ibdev=fail", false,
                 {"1-ibdev error  ibsta = $8000  iberr = 0", "ibsta ===>   ERR",
                  "iberr ===>   EDVR", "ibcntl = 0"},
                 kOldBytesKept, {Bus::kDriver}},
        FatalRow{"SampleReadFails", "read_error=1:17", false,
                 {"2-ibrd error  ibsta = $C100  iberr = 6", "ibsta ===>   ERR  TMO  CMPL",
                  "iberr ===>   EABO", "ibcntl = 0"},
                 kOldBytesKept},
        FatalRow{"LastSampleOfSecondChannelFails", "read_error=2:4000", true,
                 {"2-ibrd error  ibsta = $C100  iberr = 6", "ibsta ===>   ERR  TMO  CMPL",
                  "iberr ===>   EABO", "ibcntl = 0"},
                 8, {Bus::kDriver, Bus::kPrologixTcp, Bus::kVxi11}}})),
    [](const auto& info) {
      return std::get<0>(info.param).name + BusSuffix(std::get<1>(info.param)) +
             LayerSuffix(std::get<2>(info.param));
    });

// The binding's failures. The library folder is the loader's path, which
// the loader reads only when a process starts: the death test's child, or
// the runner. Every row through the runner (on Windows, tests/windows'
// runner tests); the first also in a death test, the one that shows a fatal
// failure ending the program from its top: its boxes, then the exit code 0.
using BindingFailure = StopTest<std::tuple<BindingFailureRow, Layer>>;

std::vector<std::tuple<BindingFailureRow, Layer>> BindingCases() {
  std::vector<std::tuple<BindingFailureRow, Layer>> cases;
  const std::vector<BindingFailureRow> rows = BindingFailureRows();
  cases.emplace_back(rows.front(), Layer::kInProcess);
  for (const Layer layer : Layers()) {
    if (layer == Layer::kRunner) {
      for (const BindingFailureRow& row : rows) cases.emplace_back(row, layer);
    }
  }
  return cases;
}

TEST_P(BindingFailure, BoxThenStopAndTheOldFileUnchanged) {
  const auto& [row, layer] = GetParam();
  WriteOldFile(file_);
  setenv("ACQ3091_SIM", ("log=" + log_).c_str(), 1);
  setenv("LD_LIBRARY_PATH",
         (row.driver_folder.empty() ? "/nonexistent"
                                    : std::string(ACQ_TEST_BUILD_DIR) + "/" + row.driver_folder)
             .c_str(),
         1);
  ExpectStop(layer, false, "Erreur: " + row.box + "\n", ShortTimes(), true);
  // The file was opened before the binding, and nothing written to it.
  ExpectOldBytesOrWholeLines(ReadFileBytes(file_), kOldBytesKept);
  std::vector<std::string> names;
  for (const LoggedCall& call : ReadSimLog(log_)) names.push_back(call.name);
  EXPECT_EQ(names, row.log);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BindingFailure, ::testing::ValuesIn(BindingCases()),
    [](const auto& info) {
      return std::get<0>(info.param).name + LayerSuffix(std::get<1>(info.param));
    });

#if !defined(_WIN32)
// What only a controller's line can do wrong: a port that is not there, a
// controller that never answers, one that drops the line mid-channel. The
// count of the last box holds the system's error number.
struct LineRow {
  std::string name;
  Bus bus;
  std::string setting;              // the bus setting; "" for the simulated controller
  std::vector<std::string> faults;  // the simulated controller's fault options
  std::vector<std::string> boxes;
  std::string last_logged;          // the controller log's last line; "" for no log
  bool own_bound = false;           // the program's own waits rather than short ones
  std::string device = "";          // a gateway's device name added to its setting
};

// The portmapper port of a gateway that is not simulated.
class ScopedPortmapper {
 public:
  explicit ScopedPortmapper(const std::string& port) { setenv(kPortmapperVariable, port.c_str(), 1); }
  ~ScopedPortmapper() { unsetenv(kPortmapperVariable); }
  ScopedPortmapper(const ScopedPortmapper&) = delete;
  ScopedPortmapper& operator=(const ScopedPortmapper&) = delete;
};

using LineFailure = StopTest<LineRow>;

TEST_P(LineFailure, BoxesThenStop) {
  const LineRow& row = GetParam();
  WriteOldFile(file_);
  setenv("ACQ3091_SIM", ("log=" + log_).c_str(), 1);
  std::optional<SimulatedController> controller;
  std::optional<ScopedBusSetting> setting;
  std::optional<ScopedPortmapper> nowhere;
  if (row.bus == Bus::kVxi11 && !row.setting.empty()) nowhere.emplace("1");
  setting.emplace(row.setting.empty()
                      ? controller.emplace(row.bus, row.faults).Setting() + row.device
                      : row.setting);

  std::string expected;
  for (const std::string& box : row.boxes) expected += "Erreur: " + box + "\n";
  const auto start = std::chrono::steady_clock::now();
  ExpectStop(Layer::kInProcess, false, expected, row.own_bound ? TransferTimes() : ShortTimes());
  if (row.own_bound) {
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // Even a line that drops mid-channel comes before the first line to write.
  ExpectOldBytesOrWholeLines(ReadFileBytes(file_), kOldBytesKept);
  if (controller) controller->Stop();
  const auto calls = ReadSimLog(log_);
  if (row.last_logged.empty()) {
    EXPECT_TRUE(calls.empty());
  } else {
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, row.last_logged);
  }
}

std::vector<std::string> IbdevFailure(int system_error) {
  return {"1-ibdev error  ibsta = $8000  iberr = 0", "ibsta ===>   ERR", "iberr ===>   EDVR",
          "ibcntl = " + std::to_string(system_error)};
}

std::vector<std::string> LineLostInRead(int system_error) {
  return {"2-ibrd error  ibsta = $8000  iberr = 0", "ibsta ===>   ERR", "iberr ===>   EDVR",
          "ibcntl = " + std::to_string(system_error)};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LineFailure,
    ::testing::Values(
        LineRow{"SerialPortMissing", Bus::kAr488Serial, "prologix:serial:/dev/acq3091-no-such-port",
                {}, IbdevFailure(ENOENT), ""},
        LineRow{"NothingListening", Bus::kPrologixTcp, "prologix:tcp:127.0.0.1:1", {},
                IbdevFailure(ECONNREFUSED), ""},
        // ++ver goes unanswered for 5 seconds, the program's own bound.
        LineRow{"ControllerNeverAnswersTcp", Bus::kPrologixTcp, "", {"--silent"},
                IbdevFailure(ETIMEDOUT), "close", true},
        LineRow{"ControllerNeverAnswersSerial", Bus::kAr488Serial, "", {"--silent"},
                IbdevFailure(ETIMEDOUT), "close"},
        // 10000 bytes in: the 1999th sample of the first channel.
        LineRow{"LineDroppedMidChannelTcp", Bus::kPrologixTcp, "", {"--drop-after", "10000"},
                LineLostInRead(ECONNRESET), "drop"},
        LineRow{"LineDroppedMidChannelSerial", Bus::kAr488Serial, "", {"--drop-after", "10000"},
                LineLostInRead(EIO), "drop"},
        // A gateway: nobody at its portmapper, one that never answers, one
        // that refuses the link (locked by another) or does not know the
        // device, a connection dropped mid-channel, a read aborted
        // mid-channel (the bytes before the abort are served).
        LineRow{"GatewayNothingListening", Bus::kVxi11, "vxi11:127.0.0.1", {},
                IbdevFailure(ECONNREFUSED), ""},
        LineRow{"GatewayNeverAnswers", Bus::kVxi11, "", {"--silent"}, IbdevFailure(ETIMEDOUT), ""},
        LineRow{"GatewayRefusesLink", Bus::kVxi11, "", {"--link-error", "11"}, IbdevFailure(11),
                "close"},
        LineRow{"GatewayWrongDeviceName", Bus::kVxi11, "", {},
                {"1-ibdev error  ibsta = $8000  iberr = 2", "ibsta ===>   ERR", "iberr ===>   ENOL",
                 "ibcntl = 0"},
                "close", false, ":inst0"},
        LineRow{"GatewayWrongAddress", Bus::kVxi11, "", {},
                {"1-ibdev error  ibsta = $8000  iberr = 2", "ibsta ===>   ERR", "iberr ===>   ENOL",
                 "ibcntl = 0"},
                "close", false, ":gpib0,5"},
        LineRow{"LineDroppedMidChannelVxi11", Bus::kVxi11, "",
                {"--read-chunk", "4000", "--drop-after", "10000"}, LineLostInRead(ECONNRESET), "drop"},
        LineRow{"GatewayAbortsMidChannel", Bus::kVxi11, "",
                {"--read-chunk", "4000", "--abort-after", "10000"},
                {"2-ibrd error  ibsta = $8100  iberr = 6", "ibsta ===>   ERR  CMPL",
                 "iberr ===>   EABO", "ibcntl = 3"},
                "close"}),
    [](const auto& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace acq::test
