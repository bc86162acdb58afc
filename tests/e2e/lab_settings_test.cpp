// SPDX-License-Identifier: MIT
// A lab's settings file through the runner: the options it gives, the lines
// it refuses before anything happens, the runner's options over it, the
// instrument's place reaching the driver and the controller, and the
// program's own file unchanged by a file that sets nothing of it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/runner_fixture.hpp"
#include "support/bus_under_test.hpp"
#include "support/lab_settings_cases.hpp"

namespace acq::test {
namespace {

class LabSettingsRunner : public Runner {
 protected:
  // XDG_CONFIG_HOME for a settings file that holds `bytes`.
  std::string SettingsFolder(const std::string& bytes) {
    const std::filesystem::path folder = folder_.Path() / "config";
    std::filesystem::create_directories(folder / "acq3091");
    std::ofstream(folder / "acq3091" / "acq3091.conf", std::ios::binary) << bytes;
    return folder.string();
  }
  std::string SettingsFile() const { return folder_.File("config/acq3091/acq3091.conf"); }
  ProcessResult RunWith(const std::string& settings, const std::vector<std::string>& args,
                        std::map<std::string, std::string> env = {}) {
    env.emplace("XDG_CONFIG_HOME", SettingsFolder(settings));
    return Run(args, std::move(env));
  }
  std::string IbdevLine() const {
    for (const std::string& line : SplitLines(ReadFileBytes(log_))) {
      if (line.rfind("ibdev ", 0) == 0) return line;
    }
    return "";
  }
};

// The first data line of each separator, converted, one channel and two.
std::string DataLine(const LabSettingsCase& c) {
  static const char* const kSeparators[] = {" ", ",", ";", "\t"};
  const std::string separator = c.item == 4 ? c.special : kSeparators[c.item];
  if (c.raw) return c.two_channels ? "00123" + separator + "-0050" : "00123";
  return "-0.000198" + separator + "0.123" + (c.two_channels ? separator + "-0.05" : "");
}

class LabSettingsTable : public LabSettingsRunner,
                         public ::testing::WithParamInterface<LabSettingsCase> {};

TEST_P(LabSettingsTable, RunnerTakesItsDefaultsOrRefusesTheLine) {
  const LabSettingsCase& c = GetParam();
  const ProcessResult result =
      RunWith(c.file, {File()}, {{"ACQ3091_SIM", "log=" + log_ + ";" + kKnownFirstLine}});
  if (!c.refusal.empty()) {
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err,
                ::testing::HasSubstr("acq3091-transfer : " +
                                     RefusalAt(c, SettingsFile() + ", ligne " +
                                                      std::to_string(c.line)) +
                                     "\n"));
    EXPECT_FALSE(std::filesystem::exists(File())) << "the file must stay untouched";
    EXPECT_FALSE(std::filesystem::exists(log_)) << "the bus must stay untouched";
    return;
  }
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines();
  const bool analysis = c.file.find("format=analyse") != std::string::npos;
  const std::size_t expected = analysis ? 4007 : (c.two_channels ? 4016 : 4008);
  ASSERT_EQ(lines.size(), expected);
  const std::string data = lines[lines.size() - 4000];
  // The file for analysis tools starts its lines with the sample's time.
  EXPECT_EQ(analysis ? data.substr(data.find_first_of(", ") + 1) : data,
            analysis ? DataLine(c).substr(DataLine(c).find_first_of(", ") + 1) : DataLine(c));
}

INSTANTIATE_TEST_SUITE_P(Cases, LabSettingsTable, ::testing::ValuesIn(LabSettingsCases()),
                         [](const auto& info) { return info.param.name; });

// The runner's options come before the file; the environment's bus before
// the file's, which is checked all the same.
struct OrderRow {
  std::string name;
  std::string settings;
  std::vector<std::string> options;
  std::string data_line;  // the first data line
};

class RunnerOptionsOverFile : public LabSettingsRunner,
                              public ::testing::WithParamInterface<OrderRow> {};

TEST_P(RunnerOptionsOverFile, OptionWins) {
  std::vector<std::string> args = GetParam().options;
  args.push_back(File());
  const ProcessResult result = RunWith(GetParam().settings, args,
                                       {{"ACQ3091_SIM", "log=" + log_ + ";" + kKnownFirstLine}});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 4000u);
  EXPECT_EQ(lines[lines.size() - 4000], GetParam().data_line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerOptionsOverFile,
    ::testing::Values(
        OrderRow{"Separator", "separateur=virgule\n", {"--separator", "tabulation"},
                 "-0.000198\t0.123"},
        OrderRow{"Special", "separateur=autre\nautre=<>\n", {"--special", "|"}, "-0.000198|0.123"},
        OrderRow{"Converted", "brutes=oui\n", {"--converted"}, "-0.000198 0.123"},
        OrderRow{"OneChannel", "deux_voies=oui\n", {"--one-channel"}, "-0.000198 0.123"},
        OrderRow{"FormatTexte", "format=analyse\n", {"--format", "texte"}, "-0.000198 0.123"},
        // The format's comma unless a separator is named, on either side.
        OrderRow{"FormatAnalyse", "separateur=point-virgule\n", {"--format", "analyse"},
                 "-0.000198;0.123"},
        OrderRow{"BusFromEnvironment", "bus=driver\n", {}, "-0.000198 0.123"}),
    [](const auto& info) { return info.param.name; });

TEST_F(LabSettingsRunner, FileBusIsCheckedWhenTheEnvironmentNamesTheBus) {
  const ProcessResult result =
      RunWith("bus=prologix\n", {File()}, {{"ACQ3091_BUS", "driver"}});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, ::testing::HasSubstr("Réglage du bus incorrect (" + SettingsFile() +
                                               ", ligne 1) : 'prologix'"));
}

TEST_F(LabSettingsRunner, AddressAndBoardReachTheDriver) {
  struct Case {
    std::string settings;
    std::vector<std::string> options;
    int status;
    std::string ibdev;  // the start of the simulator's ibdev line
  };
  const std::vector<Case> cases{
      {"", {}, 0, "ibdev board=0 pad=14 "},
      {"adresse=7\n", {}, 0, "ibdev board=0 pad=7 "},
      {"adresse=7\n", {"--address", "3"}, 0, "ibdev board=0 pad=3 "},
      {"", {"--address", "0"}, 0, "ibdev board=0 pad=0 "},
      // The simulated library has board 0 alone: another is refused by ibdev.
      {"carte=2\n", {}, 1, "ibdev board=2 pad=14 "},
      {"carte=2\n", {"--board", "0"}, 0, "ibdev board=0 pad=14 "},
      {"", {"--board", "31", "--address", "30"}, 1, "ibdev board=31 pad=30 "}};
  for (const Case& c : cases) {
    std::filesystem::remove(log_);
    std::vector<std::string> args = c.options;
    args.push_back(File());
    // The simulated instrument sits at the address the run names, when valid.
    const std::string pad = c.ibdev.substr(c.ibdev.find("pad=") + 4);
    const std::string scenario = "log=" + log_ + ";address=" + pad.substr(0, pad.find(' '));
    const ProcessResult result = RunWith(c.settings, args, {{"ACQ3091_SIM", scenario}});
    EXPECT_EQ(result.status, c.status) << c.ibdev << result.err;
    EXPECT_THAT(IbdevLine(), ::testing::StartsWith(c.ibdev));
  }
}

TEST_F(LabSettingsRunner, AnalysisHeaderNamesTheAddressInForce) {
  const ProcessResult result = RunWith("adresse=9\nformat=analyse\n", {File()},
                                       {{"ACQ3091_SIM", "log=" + log_ + ";address=9"}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(Lines(), ::testing::Contains("# bus : driver, carte 0, adresse 9"));
}

TEST_F(LabSettingsRunner, OptionsOutOfRangeAreUsageErrors) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--address", "31", File()},
                                             {"--address", "-1", File()},
                                             {"--address", "x", File()},
                                             {"--board", "32", File()},
                                             {"--board", "", File()},
                                             {"--address"}}) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(args);
    EXPECT_THAT(result.err, ::testing::HasSubstr("usage : acq3091-transfer"));
  }
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the bus must stay untouched";
}

TEST_F(LabSettingsRunner, HelpListsTheNewOptions) {
  const ProcessResult help = Run({"--help"});
  EXPECT_THAT(help.out, ::testing::HasSubstr("--address"));
  EXPECT_THAT(help.out, ::testing::HasSubstr("--board"));
}

// A lab's file that sets nothing of the file leaves the program's format as
// it is, byte for byte, in each of its layouts.
TEST_F(LabSettingsRunner, ProgramFileUnchangedBySettingsThatDoNotTouchIt) {
  const std::vector<std::vector<std::string>> layouts{
      {}, {"--raw", "--two-channels", "--separator", "virgule"}};
  for (const std::vector<std::string>& options : layouts) {
    std::vector<std::string> args = options;
    args.push_back(File());
    ASSERT_EQ(Run(args).status, 0);
    const std::string expected = ReadFileBytes(File());
    std::filesystem::remove(File());
    for (const std::string& settings :
         {std::string(), std::string("# rien\n"), std::string("bus=driver\n")}) {
      ASSERT_EQ(RunWith(settings, args).status, 0) << settings;
      EXPECT_TRUE(ReadFileBytes(File()) == expected) << "settings: '" << settings << "'";
      std::filesystem::remove(File());
    }
  }
}

// The simulated instrument answers at its own address and no other: a run
// that names another finds nobody on the bus.
TEST_F(LabSettingsRunner, InstrumentAtAnotherAddressDoesNotAnswer) {
  const ProcessResult result = RunWith("adresse=15\n", {File()},
                                       {{"ACQ3091_SIM", "log=" + log_ + ";address=14"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, ::testing::HasSubstr("L'oscilloscope ne répond pas"));
  EXPECT_THAT(IbdevLine(), ::testing::StartsWith("ibdev board=0 pad=15 "));
  EXPECT_THAT(ReadFileBytes(log_), ::testing::HasSubstr("sta=8000 err=2"));  // ENOL
}

TEST_F(LabSettingsRunner, AddressReachesTheController) {
  const SimScenario scenario("address=6");
  SimulatedController controller(Bus::kPrologixTcp);
  const ProcessResult result = RunWith("adresse=6\nbus=" + controller.Setting() + "\n", {File()});
  controller.Stop();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(ReadFileBytes(scenario.LogPath()), ::testing::HasSubstr("\n++addr 6\n"));
  EXPECT_EQ(Lines().size(), 4008u);
}

}  // namespace
}  // namespace acq::test
