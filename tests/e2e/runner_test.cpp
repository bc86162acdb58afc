// SPDX-License-Identifier: MIT
// The headless runner: options, exit status and boxes on standard error.
// The failures that stop the program are the fault matrix's rows, through
// the runner too; the file's, the bad-input table's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner_fixture.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

struct OptionRow {
  std::vector<std::string> options;
  std::size_t lines;
  std::string header_line;  // the first line
  std::string data_line;    // the first data line, or "" to skip
};

class RunnerOptions : public Runner, public ::testing::WithParamInterface<OptionRow> {};

TEST_P(RunnerOptions, WritesTheFileTheOptionsAskFor) {
  std::vector<std::string> args = GetParam().options;
  args.push_back(File());
  const ProcessResult result =
      Run(args, {{"ACQ3091_SIM", "log=" + log_ + ";" + kKnownFirstLine}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), GetParam().lines);
  EXPECT_EQ(lines[0], GetParam().header_line);
  if (!GetParam().data_line.empty()) {
    EXPECT_EQ(lines[lines.size() - 4000], GetParam().data_line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerOptions,
    ::testing::Values(
        OptionRow{{}, 4008, "Reset V-Zero(0)  0", "-0.000198 0.123"},
        OptionRow{{"--separator", "virgule"}, 4008, "Reset V-Zero(0) ,0", "-0.000198,0.123"},
        OptionRow{{"--separator", "point-virgule", "--raw"}, 4008, "Reset V-Zero(0) ;0", "00123"},
        OptionRow{{"--separator", "tabulation", "--raw", "--two-channels"}, 4016,
                  "Reset V-Zero(0) \t0", "00123\t-0050"},
        OptionRow{{"--separator", "autre", "--special", "<%s>"}, 4008, "Reset V-Zero(0) <%s>0",
                  "-0.000198<%s>0.123"},
        OptionRow{{"--special", ";", "--separator", "autre"}, 4008, "Reset V-Zero(0) ;0",
                  "-0.000198;0.123"},
        OptionRow{{"--separator", "autre"}, 4008, "Reset V-Zero(0) 0", "-0.0001980.123"},
        OptionRow{{"--format", "texte"}, 4008, "Reset V-Zero(0)  0", "-0.000198 0.123"},
        // For analysis tools: 6 comment lines, the names, a comma unless told.
        OptionRow{{"--format", "analyse"}, 4007, "# acq3091 " ACQ_PROJECT_VERSION,
                  "-0.000198,0.123"},
        OptionRow{{"--raw", "--format", "analyse", "--separator", "tabulation"}, 4007,
                  "# acq3091 " ACQ_PROJECT_VERSION, "1\t00123"},
        OptionRow{{"--format", "analyse", "--two-channels", "--separator", "espace"}, 4009,
                  "# acq3091 " ACQ_PROJECT_VERSION, "-0.000198 0.123 -0.05"}));

TEST_F(Runner, DecimalSeparatorComesFromTheLocale) {
  const ProcessResult result =
      Run({"--separator", "virgule", File()},
          {{"LC_ALL", "fr_FR.UTF-8"},
           {"ACQ3091_SIM", "log=" + log_ + ";" + kKnownFirstLine}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines()[8], "-0,000198,0,123");
  // Not in the file for analysis tools.
  ASSERT_EQ(Run({"--format", "analyse", File()},
                {{"LC_ALL", "fr_FR.UTF-8"}, {"ACQ3091_SIM", "log=" + log_ + ";" + kKnownFirstLine}})
                .status,
            0);
  EXPECT_EQ(Lines()[7], "-0.000198,0.123");
}

TEST_F(Runner, RelativeFileIsTakenFromTheCurrentFolderTheLibraryNever) {
  // A driver library in the current folder that is not the driver: it lacks
  // ibwait, so loading it would end in "GetProcAddress FAILED!".
  std::filesystem::copy_file(std::string(ACQ_TEST_BUILD_DIR) + "/sim-noibwait/libgpib.so.0",
                             folder_.File("libgpib.so.0"));
  const ProcessResult result =
      RunProcessIn(folder_.Path().string(), kRunner, {"--raw", "rel.txt"},
                   {{"LD_LIBRARY_PATH", kSimFolder}, {"ACQ3091_SIM", "log=" + log_}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(SplitLines(ReadFileBytes(folder_.File("rel.txt"))).size(), 4008u);
}

TEST_F(Runner, UsageErrorsExitWithTwo) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"--separator"},
                                             {"--separator", "pipe", "f.txt"},
                                             {"--format", "csv", "f.txt"},
                                             // The picture reads the program's own file only.
                                             {"--format", "analyse", "--svg", "f.svg", "f.txt"},
                                             {"--format"},
                                             {"--bogus", "f.txt"},
                                             {"a.txt", "b.txt"},
                                             // The special text goes with the fifth separator only.
                                             {"--special", "x", "f.txt"},
                                             {"--separator", "virgule", "--special", ";", "f.txt"}}) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(args);
    EXPECT_THAT(result.err, ::testing::HasSubstr("usage : acq3091-transfer"));
  }
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the bus must stay untouched";
}

TEST_F(Runner, VersionAndHelpGoToStandardOutput) {
  const ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, ::testing::MatchesRegex("acq3091-transfer [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_EQ(version.err, "");
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, ::testing::HasSubstr("acq3091-transfer --version"));
  EXPECT_EQ(help.err, "");
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the bus must stay untouched";
}

// A box whose text holds control bytes still takes one line.
struct EscapeRow {
  std::string name;
  std::string sample;  // the first sample's bytes, in hexadecimal
  std::string line;    // what standard error holds
};

class RunnerEscapes : public Runner, public ::testing::WithParamInterface<EscapeRow> {};

TEST_P(RunnerEscapes, OneLinePerBox) {
  const ProcessResult result =
      Run({File()}, {{"ACQ3091_SIM", "log=" + log_ + ";sample.1.1=" + GetParam().sample}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Nicolet 3091: '" + GetParam().line +
                            "' n'est pas une valeur entière correcte.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerEscapes,
    ::testing::Values(EscapeRow{"LineFeed", "310A323334", "1\\n234"},
                      EscapeRow{"CarriageReturnAndTab", "0D3109320D", "\\r1\\t2\\r"},
                      EscapeRow{"OtherControlBytes", "01311B7F1F", "\\x011\\x1B\\x7F\\x1F"},
                      // The backslash is doubled: a backslash and an n are not a line feed.
                      EscapeRow{"Backslash", "5C6E5C5C31", "\\\\n\\\\\\\\1"},
                      // Letters of any encoding go out as they are.
                      EscapeRow{"HighBytes", "31C3A932FF", "1\xC3\xA9" "2\xFF"}),
    [](const auto& info) { return info.param.name; });

// Two transfers into one file: the second is refused before it empties
// anything, with the message of a file in use, and the first completes.
TEST_F(Runner, SecondWriterIsRefusedAndTheFirstFileStaysWhole) {
  const std::string alone = folder_.File("alone.txt");
  ASSERT_EQ(Run({"--two-channels", alone}).status, 0);

  ChildProcess first("", kRunner, {"--two-channels", File()},
                     Env({{"ACQ3091_SIM", "log=" + log_ + ";latency_us=200"}}));
  // Its first block is in the file: the first channel has been read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code error;
  while (std::filesystem::file_size(File(), error) == 0 || error) {
    ASSERT_TRUE(first.Running()) << first.Wait().err;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  const std::string second_log = folder_.File("second.log");
  const ProcessResult second = Run({"--raw", File()}, {{"ACQ3091_SIM", "log=" + second_log}});
  ASSERT_TRUE(first.Running()) << "the first transfer must still run";
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "Nicolet 3091: Erreur E/S 32.\n");
  EXPECT_FALSE(std::filesystem::exists(second_log)) << "the second must not reach the bus";

  const ProcessResult result = first.Wait();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(ReadFileBytes(File()) == ReadFileBytes(alone)) << "the first file is not whole";
}

}  // namespace
}  // namespace acq::test
