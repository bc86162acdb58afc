// SPDX-License-Identifier: MIT
// A long run in one process: 500 whole transfers against the simulated
// oscilloscope, one and two channels, raw and converted, with now and then a
// transfer that ends through the error path or through the driver's fatal
// failure. Whatever a transfer takes it must give back: no descriptor may
// stay open, the driver library must stay the one mapping, and memory must
// stay flat.
//
// The library's references are the one thing that does grow, by design:
// every transfer loads the driver again (one more reference to the module
// already mapped) and only closing the window releases it, once; a fatal
// failure releases one reference itself before the program would end. So
// after the run the library must hold exactly one reference per transfer
// that did not stop the program: the window's release and then that many
// releases less one keep it mapped, and the last one unmaps it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "acquisition/transfer_command.hpp"
#include "common/shell.hpp"
#include "gpib/gpib_driver.hpp"
#include "output/decimal_separator.hpp"
#include "support/bus_under_test.hpp"
#include "support/recording_shell.hpp"
#include "support/sim_scenario.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define ACQ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ACQ_UNDER_ASAN 1
#endif
#endif
#ifndef ACQ_UNDER_ASAN
#define ACQ_UNDER_ASAN 0
#endif

namespace acq::test {
namespace {

constexpr int kTransfers = 500;
constexpr int kRssFrom = 50;  // the first transfers warm up the allocator
// Allowed growth of the resident size from transfer 50 to transfer 500.
constexpr long kRssMarginKiB = 2048;

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;  // includes the descriptor the listing itself holds
}

// The handle of the driver library as loaded now, nullptr when it is not;
// the references it holds are left as they were.
void* LoadedDriver() {
  void* handle = dlopen(kGpibLibraryFile, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle;
}

// The mappings of the driver library: how many segments, from how many files.
struct LibraryMappings {
  int segments = 0;
  std::set<std::string> files;
};

LibraryMappings MappingsOfDriver() {
  LibraryMappings mappings;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    if (std::filesystem::path(file).filename() == kGpibLibraryFile) {
      ++mappings.segments;
      mappings.files.insert(file);
    }
  }
  return mappings;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

std::size_t CountLines(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

enum class Kind { kCompletes, kErrorPath, kFatal };

// Every 25th transfer ends through the error path (a parameter that is not
// a number), every 100th through a failed sample read; the first completes.
Kind KindOf(int i) {
  if (i % 100 == 0) return Kind::kFatal;
  if (i % 25 == 0) return Kind::kErrorPath;
  return Kind::kCompletes;
}

class ScenarioVariable {
 public:
  ~ScenarioVariable() { unsetenv("ACQ3091_SIM"); }
  void Set(Kind kind) {
    switch (kind) {
      case Kind::kCompletes: unsetenv("ACQ3091_SIM"); break;
      case Kind::kErrorPath: setenv("ACQ3091_SIM", "param.1.5=3120330000", 1); break;
      case Kind::kFatal: setenv("ACQ3091_SIM", "read_error=1:2000", 1); break;
    }
  }
};

std::string LibraryReport(Bus bus, const LibraryMappings& mapped, int references) {
  if (bus != Bus::kDriver) return "";
  return std::string(kGpibLibraryFile) + " mapped from " + std::to_string(mapped.files.size()) +
         " file in " + std::to_string(mapped.segments) + " segments throughout, " +
         std::to_string(references) + " references held; ";
}

// Through the driver library, and through the simulated controllers: there
// one controller for each kind of transfer, started with its scenario, serves
// the transfers of its kind one after another, and the fatal failure is the
// line dropped mid-channel, which fails at once where a sample that never
// comes would wait out the 10-second timeout.
class Soak : public ::testing::TestWithParam<Bus> {};

std::map<Kind, std::unique_ptr<SimulatedController>> ControllerForEachKind(
    Bus bus, ScenarioVariable& scenario) {
  std::map<Kind, std::unique_ptr<SimulatedController>> controllers;
  if (bus == Bus::kDriver) return controllers;
  for (const Kind kind : {Kind::kCompletes, Kind::kErrorPath, Kind::kFatal}) {
    scenario.Set(kind);
    // A gateway's channel comes in one reply: in short reads there. The
    // instrument falls silent before the line drops, and the gateway waits
    // out the read's timeout: a fifth of a second here, not the ten the
    // program asks for.
    std::vector<std::string> faults;
    if (kind == Kind::kFatal && bus == Bus::kVxi11) {
      faults = {"--read-chunk", "4000", "--longest-wait-ms", "200"};
    }
    if (kind == Kind::kFatal) faults.insert(faults.end(), {"--drop-after", "10000"});
    controllers[kind] = std::make_unique<SimulatedController>(
        bus, faults, SimulatedController::Sessions::kMany);
  }
  return controllers;
}

TEST_P(Soak, FiveHundredTransfersGiveBackWhatTheyTake) {
  const Bus bus = GetParam();
  ScratchFolder folder;
  RecordingShell shell;
  ScenarioVariable scenario;
  SetDecimalSeparator('.');
  const std::string file = folder.File("soak.txt");

  const auto controllers = ControllerForEachKind(bus, scenario);
  const int descriptors_before = OpenDescriptors();
  void* library = nullptr;
  LibraryMappings mapped_first;
  long rss_from = 0;
  int references = 0;  // what the transfers should have left on the library
  std::size_t lines = 0;  // what the last completed transfer wrote, which a failure
                          // in the first channel leaves as it was

  for (int i = 1; i <= kTransfers; ++i) {
    const Kind kind = KindOf(i);
    scenario.Set(kind);
    shell.boxes.clear();
    FakeWindow window;
    window.file = file;
    window.two_channels = i % 2 == 0;
    window.raw = i % 4 >= 2;

    bool stopped = false;
    TransferOutcome outcome = TransferOutcome::kCancelled;
    {
      std::optional<ScopedBusSetting> setting;
      if (bus != Bus::kDriver) setting.emplace(controllers.at(kind)->Setting());
      const TransferResult result = TransferCommand(window);
      outcome = result.outcome;
      stopped = outcome == TransferOutcome::kStopped;
      ShowProgramEndBoxes(result.end);
      if (bus != Bus::kDriver) controllers.at(kind)->NextSetting();
    }
    references += stopped ? 0 : 1;

    const std::string at = "transfer " + std::to_string(i);
    switch (kind) {
      case Kind::kCompletes:
        ASSERT_EQ(outcome, TransferOutcome::kCompleted) << at << "\n" << Describe(shell.boxes);
        ASSERT_TRUE(shell.boxes.empty()) << at << "\n" << Describe(shell.boxes);
        lines = window.two_channels ? 4016u : 4008u;
        ASSERT_EQ(CountLines(file), lines) << at;
        break;
      case Kind::kErrorPath:
        ASSERT_EQ(outcome, TransferOutcome::kFailed) << at;
        ASSERT_EQ(Describe(shell.boxes),
                  "Nicolet 3091: '1 3' n'est pas une valeur entière correcte.\n") << at;
        ASSERT_EQ(CountLines(file), lines) << at;
        break;
      case Kind::kFatal:
        ASSERT_TRUE(stopped) << at;
        ASSERT_EQ(shell.boxes.size(), 4u) << at << "\n" << Describe(shell.boxes);
        ASSERT_EQ(CountLines(file), lines) << at;
        break;
    }
    if (kind != Kind::kFatal) {
      ASSERT_FALSE(window.progress_visible) << at;
      ASSERT_FALSE(window.wait_cursor) << at;
    }

    // No descriptor stays open: not the file's, not the loader's, not the
    // controller's line.
    ASSERT_EQ(OpenDescriptors(), descriptors_before) << at;
    if (i == kRssFrom) rss_from = ResidentKiB();
    if (bus != Bus::kDriver) continue;
    // Every load hands back the module already mapped.
    const LibraryMappings mapped = MappingsOfDriver();
    void* const loaded = LoadedDriver();
    if (i == 1) {
      library = loaded;
      mapped_first = mapped;
      ASSERT_NE(library, nullptr);
      ASSERT_EQ(mapped.files.size(), 1u) << "the driver library is mapped from one file";
      ASSERT_GT(mapped.segments, 0);
    }
    ASSERT_EQ(loaded, library) << at;
    ASSERT_EQ(mapped.segments, mapped_first.segments) << at;
    ASSERT_EQ(mapped.files, mapped_first.files) << at;
  }
  const long rss_to = ResidentKiB();

  std::cout << "[soak] " << kTransfers << " transfers over " << BusName(bus) << ": open descriptors " << descriptors_before
            << " before, " << OpenDescriptors() << " after; " << LibraryReport(bus, mapped_first, references)
            << "VmRSS " << rss_from
            << " KiB after transfer " << kRssFrom << ", " << rss_to << " KiB after transfer "
            << kTransfers << " (" << (rss_to - rss_from >= 0 ? "+" : "") << rss_to - rss_from
            << " KiB)" << (ACQ_UNDER_ASAN ? ", under AddressSanitizer (not checked)" : "")
            << std::endl;
  RecordProperty("descriptors", OpenDescriptors());
  RecordProperty("library_segments", mapped_first.segments);
  RecordProperty("library_references", references);
  RecordProperty("rss_kib_after_50", static_cast<int>(rss_from));
  RecordProperty("rss_kib_after_500", static_cast<int>(rss_to));

  // AddressSanitizer keeps freed memory in quarantine and grows the resident
  // size on purpose; the figure is printed but not held to the margin.
  if (!ACQ_UNDER_ASAN) {
    EXPECT_LE(rss_to - rss_from, kRssMarginKiB)
        << "VmRSS grew from " << rss_from << " KiB to " << rss_to << " KiB";
  }

  if (bus != Bus::kDriver) {
    ReleaseBusAtClose();
    EXPECT_EQ(OpenDescriptors(), descriptors_before);
    return;
  }

  // Closing the window releases one reference; the library stays mapped
  // while the transfers' other references remain, and goes with the last.
  ReleaseBusAtClose();
  for (int left = references - 1; left > 1; --left) {
    ASSERT_EQ(MappingsOfDriver().segments, mapped_first.segments) << left << " references left";
    dlclose(library);
  }
  ASSERT_EQ(MappingsOfDriver().segments, mapped_first.segments) << "one reference left";
  dlclose(library);
  EXPECT_EQ(MappingsOfDriver().segments, 0) << "the library is still mapped after every release";
}

INSTANTIATE_TEST_SUITE_P(Buses, Soak, ::testing::ValuesIn(EveryBus()),
                         [](const auto& info) { return BusName(info.param); });

}  // namespace
}  // namespace acq::test
