// SPDX-License-Identifier: MIT
// Whatever ends a transfer early, the file is closed and holds every whole
// line written before any box appears: a shell that looks at the file each
// time a box arrives. A failure to close comes after the failure's own boxes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/shell.hpp"
#include "e2e/transfer_fixture.hpp"
#include "support/file_size_limit.hpp"
#include "support/old_file.hpp"
#include "support/open_files.hpp"

namespace acq::test {
namespace {

struct AtBoxRow {
  std::string name;
  std::string settings;
  bool two_channels;
  long size_limit;  // bytes the file may reach, -1 for no limit
  bool stops;       // a fatal failure, which ends in the stop
  std::string boxes;
  std::size_t lines;  // what the file keeps, or kOldBytesKept
};

class FileAtEachBox : public TransferTest, public ::testing::WithParamInterface<AtBoxRow> {};

TEST_P(FileAtEachBox, IsClosedAndWhole) {
  const AtBoxRow& row = GetParam();
  window.file = folder.File("acquisition.txt");
  WriteOldFile(window.file);
  window.two_channels = row.two_channels;
  struct Seen {
    bool open;
    std::string bytes;
  };
  std::vector<Seen> seen;
  shell.on_box = [&](const Box&) { seen.push_back({FileHeldOpen(window.file), FileBytes()}); };

  bool stopped = false;
  {
#if !defined(_WIN32)
    std::optional<FileSizeLimit> limit;
    if (row.size_limit >= 0) limit.emplace(static_cast<rlim_t>(row.size_limit));
#endif
    stopped = Run(row.settings) == TransferOutcome::kStopped;
  }
  EXPECT_EQ(stopped, row.stops);
  EXPECT_EQ(Describe(Boxes()), row.boxes);

  const std::string bytes = FileBytes();
  ExpectOldBytesOrWholeLines(bytes, row.lines);
  ASSERT_EQ(seen.size(), Boxes().size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_FALSE(seen[i].open) << "box " << i + 1 << ": the file is still open";
    EXPECT_TRUE(seen[i].bytes == bytes) << "box " << i + 1 << ": the file holds "
                                        << seen[i].bytes.size() << " bytes, later " << bytes.size();
  }
}

const std::string kFourBoxes =
    "Erreur: 2-ibrd error  ibsta = $C100  iberr = 6\n"
    "Erreur: ibsta ===>   ERR  TMO  CMPL\n"
    "Erreur: iberr ===>   EABO\n"
    "Erreur: ibcntl = 0\n";

std::vector<AtBoxRow> Rows() {
  std::vector<AtBoxRow> rows = {
      {"ConversionError", "sample.1.3=3132203334", false, -1, false,
       "Nicolet 3091: '12 34' n'est pas une valeur entière correcte.\n", 10},
      {"SecondDigitNotADigit", "channels=0-", true, -1, false,
       "Nicolet 3091: '-' n'est pas une valeur entière correcte.\n", 8},
      {"DeviceDoesNotOpen", "ibdev=fail", false, -1, true,
       "Erreur: 1-ibdev error  ibsta = $8000  iberr = 0\n"
       "Erreur: ibsta ===>   ERR\n"
       "Erreur: iberr ===>   EDVR\n"
       "Erreur: ibcntl = 0\n",
       kOldBytesKept},
      {"LastSampleOfSecondChannelFails", "read_error=2:4000", true, -1, true, kFourBoxes, 8},
  };
#if !defined(_WIN32)
  // The first header block is 148 bytes: its first 128 (7 lines) reach the
  // file, the rest waits for the close, which fails.
  rows.push_back({"ErrorThenTheCloseFails", "sample.1.3=3132203334", false, 128, false,
                  "Nicolet 3091: '12 34' n'est pas une valeur entière correcte.\n"
                  "Nicolet 3091: Erreur E/S 27.\n",
                  7});
  rows.push_back({"FatalFailureThenTheCloseFails", "read_error=2:4000", true, 128, true,
                  kFourBoxes + "Nicolet 3091: Erreur E/S 27.\n", 7});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, FileAtEachBox, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace acq::test
