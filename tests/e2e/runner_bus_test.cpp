// SPDX-License-Identifier: MIT
// The runner's bus: --bus, ACQ3091_BUS and the settings file, in that order;
// a malformed setting refused before anything happens; and the same file
// through a Prologix or AR488 controller as through the driver library.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/runner_fixture.hpp"
#include "support/bus_under_test.hpp"

namespace acq::test {
namespace {

// The conversations of the conversation tests, through the runner.
struct RunnerScenario {
  std::string name;
  std::string settings;  // the simulator's scenario
  std::vector<std::string> options;
  int channels;
};

class RunnerOverController
    : public Runner,
      public ::testing::WithParamInterface<std::tuple<RunnerScenario, Bus>> {};

TEST_P(RunnerOverController, WritesTheBytesOfTheDriverLibraryFromOneReadAChannel) {
  const auto& [scenario, bus] = GetParam();
  std::vector<std::string> args = scenario.options;
  args.push_back(File());
  const ProcessResult driver =
      Run(args, {{"ACQ3091_SIM", "log=" + log_ + ";" + scenario.settings}});
  ASSERT_EQ(driver.status, 0) << driver.err;
  const std::string expected = ReadFileBytes(File());
  std::filesystem::remove(File());

  const SimScenario controller_scenario(scenario.settings);
  SimulatedController controller(bus);
  args.insert(args.begin(), {"--bus", controller.Setting()});
  const ProcessResult adapter = Run(args);
  controller.Stop();
  EXPECT_EQ(adapter.status, 0) << adapter.err;
  EXPECT_EQ(adapter.err, "");
  EXPECT_TRUE(ReadFileBytes(File()) == expected) << "the files differ";
  int reads = 0;
  for (const LoggedCall& call : controller_scenario.Calls()) {
    reads += call.name == "++read" || call.name == "device_read";
  }
  EXPECT_EQ(reads, scenario.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerOverController,
    ::testing::Combine(
        ::testing::Values(
            RunnerScenario{"OneChannel", "", {}, 1},
            RunnerScenario{"TwoChannels", kKnownFirstLine, {"--two-channels"}, 2},
            RunnerScenario{"HandshakeFailsTwice", "handshake_fail=2", {"--separator", "virgule"}, 1},
            RunnerScenario{"TwoChannelsRaw", "channels=10",
                           {"--raw", "--two-channels", "--separator", "tabulation"}, 2}),
        ::testing::Values(Bus::kPrologixTcp, Bus::kPrologixSerial, Bus::kAr488Serial,
                          Bus::kVxi11)),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" + BusName(std::get<1>(info.param));
    });

class RunnerBusSetting : public Runner {
 protected:
  // A settings folder of its own, with `text` in its settings file.
  std::string SettingsFolder(const std::string& text) {
    const std::filesystem::path folder = folder_.Path() / "config";
    std::filesystem::create_directories(folder / "acq3091");
    std::ofstream(folder / "acq3091" / "acq3091.conf", std::ios::binary) << text;
    return folder.string();
  }
  std::string SettingsFile() const { return folder_.File("config/acq3091/acq3091.conf"); }
};

TEST_F(RunnerBusSetting, MalformedSettingIsAUsageErrorWhereverItIs) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string settings;  // the settings file, when there is one
    std::string refusal;
  };
  const std::string place = SettingsFile() + ", ligne ";
  const std::vector<Case> cases{
      {{"--bus", "prologix:tcp:host:99999", File()}, {}, "",
       "Réglage du bus incorrect (--bus) : 'prologix:tcp:host:99999'"},
      {{"--bus", "", File()}, {}, "", "Réglage du bus incorrect (--bus) : ''"},
      {{"--bus", "prologix:serial:/dev/ttyUSB0:abc", File()}, {}, "",
       "Réglage du bus incorrect (--bus) : 'prologix:serial:/dev/ttyUSB0:abc'"},
      {{File()}, {{"ACQ3091_BUS", "gpib"}}, "", "Réglage du bus incorrect (ACQ3091_BUS) : 'gpib'"},
      {{File()}, {{"ACQ3091_BUS", "prologix:serial:/dev/ttyUSB0:115200:8N1"}}, "",
       "Réglage du bus incorrect (ACQ3091_BUS) : 'prologix:serial:/dev/ttyUSB0:115200:8N1'"},
      {{File()}, {}, "bus = prologix:serial:\n",
       "Réglage du bus incorrect (" + place + "1) : 'prologix:serial:'"},
      // A comment after the value is part of it; the key whatever its case.
      {{File()}, {}, "# banc\nBus=prologix:serial:/dev/ttyUSB0 # bench\n",
       "Réglage du bus incorrect (" + place + "2) : 'prologix:serial:/dev/ttyUSB0 # bench'"},
      // Saved by Notepad as "Unicode": UTF-16LE after its mark.
      {{File()}, {}, std::string("\xFF\xFE" "b\0u\0s\0=\0x\0\r\0\n\0", 16),
       "Réglage du bus incorrect (" + place + "1) : 'x'"}};
  for (const Case& c : cases) {
    std::map<std::string, std::string> env = c.env;
    if (!c.settings.empty()) env.emplace("XDG_CONFIG_HOME", SettingsFolder(c.settings));
    const ProcessResult result = Run(c.args, env);
    EXPECT_EQ(result.status, 2) << c.refusal;
    EXPECT_THAT(result.err, ::testing::HasSubstr("acq3091-transfer : " + c.refusal + "\n"));
    EXPECT_THAT(result.err, ::testing::HasSubstr("usage : acq3091-transfer"));
    EXPECT_FALSE(std::filesystem::exists(File())) << "the file must stay untouched";
    EXPECT_FALSE(std::filesystem::exists(log_)) << "the bus must stay untouched";
  }
}

TEST_F(RunnerBusSetting, FirstPlaceThatHasASettingIsTheOneUsed) {
  // (A malformed bus= line is refused even where a place before it hides it:
  // every line of the settings file is checked.)
  const std::string elsewhere = SettingsFolder("bus=prologix:tcp:127.0.0.1:1\n");
  EXPECT_EQ(Run({"--bus", "driver", File()}, {{"ACQ3091_BUS", "prologix"}}).status, 0);
  EXPECT_EQ(Run({File()}, {{"ACQ3091_BUS", "driver"}, {"XDG_CONFIG_HOME", elsewhere}}).status, 0);

  // The settings file alone, naming a controller.
  const SimScenario controller_scenario;
  SimulatedController controller(Bus::kPrologixTcp);
  const std::string named = SettingsFolder("# the lab's Prologix\nbus=" + controller.Setting() + "\n");
  const ProcessResult result = Run({"--two-channels", File()}, {{"XDG_CONFIG_HOME", named}});
  controller.Stop();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines().size(), 4016u);
  ASSERT_FALSE(controller_scenario.Calls().empty());
  EXPECT_EQ(controller_scenario.Calls().front().name, "open");
}

}  // namespace
}  // namespace acq::test
