// SPDX-License-Identifier: MIT
// Whole files, byte for byte, against the files kept in tests/fixtures for
// the simulator's default waveforms.

#include <string>

#include "e2e/transfer_fixture.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

// Runs one complete transfer per row and compares the file it writes with a stored one. Each row
// sets the window's options and the decimal separator before Run, since they shape the output, and
// the checks then go from coarse to fine.
struct FixtureRow {
  std::string fixture;
  int separator_item;
  bool raw;
  bool two_channels;
  char decimal_separator;
  std::size_t lines;
};

class FixtureFile : public TransferTest, public ::testing::WithParamInterface<FixtureRow> {};

TEST_P(FixtureFile, SameBytes) {
  const FixtureRow& row = GetParam();
  window.separator_item = row.separator_item;
  window.raw = row.raw;
  window.two_channels = row.two_channels;
  SetDecimalSeparator(row.decimal_separator);
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  const std::string expected =
      ReadFileBytes(std::string(ACQ_TEST_SOURCE_DIR) + "/tests/fixtures/" + row.fixture);
  const auto expected_lines = SplitLines(expected);
  // Checks the stored file itself, so one with lines missing or added fails here and is not blamed
  // on the transfer.
  ASSERT_EQ(expected_lines.size(), row.lines);
  const std::string actual = FileBytes();
  ASSERT_EQ(actual.size(), expected.size());
  // Name the first line that differs rather than dumping 4000 lines.
  const auto actual_lines = SplitLines(actual);
  // Equal sizes do not imply equal line counts, hence both bounds.
  for (std::size_t i = 0; i < expected_lines.size() && i < actual_lines.size(); ++i) {
    ASSERT_EQ(actual_lines[i], expected_lines[i]) << "line " << i + 1;
  }
  EXPECT_TRUE(actual == expected);
}

// The second channel adds 8 lines, not 4000: 8 + 4000 = 4008 against 16 + 4000 = 4016, as both
// channels share the data lines.
INSTANTIATE_TEST_SUITE_P(
    Files, FixtureFile,
    ::testing::Values(FixtureRow{"one-channel-converted.txt", 1, false, false, '.', 4008},
                      FixtureRow{"two-channels-raw.txt", 3, true, true, '.', 4016},
                      FixtureRow{"two-channels-converted-decimal-comma.txt", 2, false, true, ',', 4016}));

}  // namespace
}  // namespace acq::test
