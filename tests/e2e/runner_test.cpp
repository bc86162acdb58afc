// The headless runner: options, exit status, boxes on standard error, and
// the driver binding's failures, which need a loader path of their own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/runner_fixture.hpp"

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
      Run(args, {{"ACQ3091_SIM", "log=" + log_ + ";" + kWorkedExample}});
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
        OptionRow{{"--separator", "autre"}, 4008, "Reset V-Zero(0) 0", "-0.0001980.123"},
        // The special text counts only with the fifth separator.
        OptionRow{{"--special", "x", "--two-channels"}, 4016, "Reset V-Zero(0)  0", ""}));

TEST_F(Runner, DecimalSeparatorComesFromTheLocale) {
  const ProcessResult result =
      Run({"--separator", "virgule", File()},
          {{"LC_ALL", "fr_FR.UTF-8"},
           {"ACQ3091_SIM", "log=" + log_ + ";" + kWorkedExample}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines()[8], "-0,000198,0,123");
}

TEST_F(Runner, RelativeFileIsTakenFromTheCurrentFolder) {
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
                                             {"--bogus", "f.txt"},
                                             {"a.txt", "b.txt"}}) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(args);
    EXPECT_THAT(result.err, ::testing::HasSubstr("usage : acq3091-transfer"));
  }
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the bus must stay untouched";
}

TEST_F(Runner, ErrorPathExitsWithOneAndShowsTheBox) {
  const ProcessResult result = Run({"/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Nicolet 3091: Disque plein.\n");
}

struct BindingRow {
  std::string name;
  std::string loader_path;
  std::string box;
  std::vector<std::string> log;
};

class RunnerBinding : public Runner, public ::testing::WithParamInterface<BindingRow> {};

TEST_P(RunnerBinding, FailsWithTheBoxAndLeavesAnEmptyFile) {
  {
    std::ofstream old(File(), std::ios::binary);
    old << "old contents";
  }
  const ProcessResult result = Run({File()}, {{"LD_LIBRARY_PATH", GetParam().loader_path}});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, ::testing::MatchesRegex(GetParam().box));
  EXPECT_EQ(ReadFileBytes(File()), "");
  // Nothing went to the bus; a library that was loaded was released.
  std::vector<std::string> names;
  for (const LoggedCall& call : ReadSimLog(log_)) names.push_back(call.name);
  EXPECT_EQ(names, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerBinding,
    ::testing::Values(
        BindingRow{"LibraryMissing", "/nonexistent",
                   "Erreur: LoadLibrary FAILED!  libgpib\\.so\\.0: cannot open shared object "
                   "file: No such file or directory\n",
                   {}},
        BindingRow{"SymbolMissing", std::string(ACQ_TEST_BUILD_DIR) + "/sim-noibwait",
                   "Erreur: GetProcAddress FAILED!\n", {"unload"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Runner, FatalFailureShowsTheFourBoxes) {
  const ProcessResult result =
      Run({"--two-channels", File()}, {{"ACQ3091_SIM", "log=" + log_ + ";read_error=2:1"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Erreur: 2-ibrd error  ibsta = $C100  iberr = 6\n"
            "Erreur: ibsta ===>   ERR  TMO  CMPL\n"
            "Erreur: iberr ===>   EABO\n"
            "Erreur: ibcntl = 0\n");
  // The first channel's header block was written before the failure.
  EXPECT_EQ(Lines().size(), 8u);
}

}  // namespace
}  // namespace acq::test
