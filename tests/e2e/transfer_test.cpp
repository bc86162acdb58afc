// SPDX-License-Identifier: MIT
// Whole transfers against the simulated oscilloscope: the file, the window's
// services and the boxes, on the main paths.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gpib/gpib_driver.hpp"
#include "e2e/transfer_fixture.hpp"

namespace acq::test {
namespace {

// Each test sets fields of the fake window, calls Run with scenario settings, then reads back the
// output file, the recorded window calls and the boxes. The fixture is built afresh for each test,
// but within one test the window and the shell carry over from one Run to the next. A second Run
// therefore writes to the same path and replaces the file, while a check on the boxes covers the
// runs before it too.
class Transfer : public TransferTest {};

TEST_F(Transfer, KnownFirstLineWithFullStopAndWithComma) {
  window.separator_item = 1;
  ASSERT_EQ(Run(kKnownFirstLine), TransferOutcome::kCompleted) << Describe(Boxes());
  auto lines = FileLines();
  // 8 header lines and 4000 data lines, so index 8 is the first data line.
  ASSERT_EQ(lines.size(), 4008u);
  EXPECT_EQ(lines[3], "H-zero(0) ,100");
  EXPECT_EQ(lines[8], "-0.000198,0.123");
  EXPECT_EQ(FileBytes().substr(FileBytes().size() - 2), "\r\n");

  // The separator is shared by the whole process; the fixture puts the full stop back before and
  // after each test.
  SetDecimalSeparator(',');
  ASSERT_EQ(Run(kKnownFirstLine), TransferOutcome::kCompleted) << Describe(Boxes());
  lines = FileLines();
  EXPECT_EQ(lines[8], "-0,000198,0,123");
  EXPECT_TRUE(Boxes().empty()) << Describe(Boxes());
}

TEST_F(Transfer, OneChannelWindowServicesInOrder) {
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"AskOutputFile", "SeparatorItem", "SpecialText", "RedrawNow",
                                      "WaitCursor", "ShowProgress", "TwoChannelFlag",
                                      "ProgressMax 4000", "TwoChannelFlag", "HideProgress",
                                      "DefaultCursor"}));
  ASSERT_EQ(window.positions.size(), 4001u);
  // ASSERT stops at the first wrong position, where EXPECT could report thousands.
  for (int n = 1; n <= 4000; ++n) ASSERT_EQ(window.positions[n - 1], n);
  EXPECT_EQ(window.positions.back(), 0);
  EXPECT_EQ(window.raw_flag_reads, 1);
  EXPECT_FALSE(window.progress_visible);
  EXPECT_FALSE(window.wait_cursor);
}

TEST_F(Transfer, TwoChannelsProgressRunsTo8000) {
  window.two_channels = true;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  EXPECT_EQ(window.progress_max, 8000);
  ASSERT_EQ(window.positions.size(), 8001u);
  // The count runs on through the second channel instead of starting again at 1.
  for (int n = 1; n <= 8000; ++n) ASSERT_EQ(window.positions[n - 1], n);
  EXPECT_EQ(window.positions.back(), 0);
  const auto lines = FileLines();
  // Each channel has its own 8 header lines, but both share the 4000 data lines: 2 x 8 + 4000.
  ASSERT_EQ(lines.size(), 4016u);
  EXPECT_EQ(lines[0], "Reset V-Zero(0)  0");
  EXPECT_EQ(lines[8], "Reset V-Zero(1)  0");
}

TEST_F(Transfer, ConvertedLinesFollowTheSamplesAndScales) {
  // Vertical scales 0.001 (first) and 2 (second); horizontal 1e-6; H-zero 100.
  window.two_channels = true;
  window.separator_item = 2;
  ASSERT_EQ(Run("params.1=0,0,0,100,6,9,6,6;params.2=1,2,3,4,7,12,9,9;"
                "sample.1.1=3030313233;sample.2.1=2D30303530;"
                "sample.1.100=2020202D31;sample.2.100=3030303030"),
            TransferOutcome::kCompleted)
      << Describe(Boxes());
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 4016u);
  EXPECT_EQ(lines[11], "H-zero(1) ;4");
  // Time is (1 - 100) x 1e-6 = -9.9E-5, then 123 x 0.001 = 0.123 and -50 x 2 = -100. At sample 100
  // the time term is 100 - 100 = 0, and the blank-padded "   -1" gives -0.001.
  EXPECT_EQ(lines[16], "-9.9E-5;0.123;-100");
  EXPECT_EQ(lines[16 + 99], "0;-0.001;0");
}

TEST_F(Transfer, DigitOneAloneFillsBankOne) {
  window.raw = true;
  ASSERT_EQ(Run("channels=1;sample.1.1=3131313131"), TransferOutcome::kCompleted)
      << Describe(Boxes());
  const auto lines = FileLines();
  EXPECT_EQ(lines[0], "Reset V-Zero(1)  0");
  EXPECT_EQ(lines[8], "11111");
}

TEST_F(Transfer, DigitsOneThenZeroKeepBankZeroFirstWithItsOwnScale) {
  window.two_channels = true;
  window.separator_item = 2;
  // First read: digit 1, scale 0.02. Second read: digit 0, scale 20.
  ASSERT_EQ(Run("channels=10;params.1=0,0,0,0,7,10,6,12;params.2=0,0,0,0,7,13,6,12;"
                "sample.1.1=3030303031;sample.2.1=3030303030"),
            TransferOutcome::kCompleted)
      << Describe(Boxes());
  const auto lines = FileLines();
  // Header blocks keep the order of reading, digit 1 first; the data columns follow the digit,
  // bank 0 first.
  EXPECT_EQ(lines[0], "Reset V-Zero(1) ;0");
  EXPECT_EQ(lines[8], "Reset V-Zero(0) ;0");
  // The sample 1 read first takes its own scale, 1 x 0.02. With the scales swapped the last field
  // would be 20.
  EXPECT_EQ(lines[16], "1;0;0.02");
  window.raw = true;
  ASSERT_EQ(Run("channels=10;sample.1.1=3030303031;sample.2.1=3030303030"),
            TransferOutcome::kCompleted);
  EXPECT_EQ(FileLines()[16], "00000;00001");
}

TEST_F(Transfer, EqualDigitsLeaveAnEmptyField) {
  window.two_channels = true;
  window.raw = true;
  ASSERT_EQ(Run("channels=00;sample.2.1=3030313233"), TransferOutcome::kCompleted);
  // Both reads fill bank 0, so the second read's 00123 is what remains. Bank 1 stays empty, which
  // leaves the separator at the end of the line.
  EXPECT_EQ(FileLines()[16], "00123 ");

  window.raw = false;
  // Converted output has to turn the empty bank 1 text into a number, which raw output does not,
  // so the same scenario now fails.
  ASSERT_EQ(Run("channels=00"), TransferOutcome::kFailed);
  EXPECT_EQ(Describe(Boxes()), "Nicolet 3091: '' n'est pas une valeur entière correcte.\n");
  // Both header blocks were written, no data line.
  EXPECT_EQ(FileLines().size(), 16u);
}

TEST_F(Transfer, WrongModelShowsTheNoticeAndGoesOn) {
  window.two_channels = true;
  ASSERT_EQ(Run("model=2"), TransferOutcome::kCompleted);
  // Only the first header is checked.
  EXPECT_EQ(Describe(Boxes()), "Nicolet 3091: Mauvais modèle\n");
  EXPECT_EQ(FileLines().size(), 4016u);
}

TEST_F(Transfer, CancelTouchesNothing) {
  window.confirm = false;
  window.file = folder.File("never.txt");
  EXPECT_EQ(Run(), TransferOutcome::kCancelled);
  EXPECT_FALSE(std::filesystem::exists(window.file));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(window.calls, std::vector<std::string>{"AskOutputFile"});
}

TEST_F(Transfer, ExistingFileIsReplaced) {
  window.file = folder.File("old.txt");
  {
    // Far longer than the raw file that replaces it, so a file overwritten without being emptied
    // would keep a tail of x.
    std::ofstream old(window.file, std::ios::binary);
    old << std::string(200000, 'x');
  }
  window.raw = true;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted);
  EXPECT_EQ(FileLines().size(), 4008u);
  EXPECT_EQ(FileBytes().find('x'), std::string::npos);
}

TEST_F(Transfer, SeparatorIsTakenOnceAndWrittenAsItIs) {
  window.separator_item = 4;
  // The percent signs would be altered or misread if the separator were ever used as a printf
  // format.
  window.special = "%s%d%n \xC3\xA9";
  window.two_channels = true;
  window.raw = true;
  ASSERT_EQ(Run("sample.1.1=3030313233;sample.2.1=2D30303530"), TransferOutcome::kCompleted);
  const auto lines = FileLines();
  // The literal is split because a hex escape takes in every hex digit after it: "\xA90" would be
  // one escape.
  EXPECT_EQ(lines[0], "Reset V-Zero(0) %s%d%n \xC3\xA9" "0");
  EXPECT_EQ(lines[16], "00123%s%d%n \xC3\xA9-0050");
  EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "SpecialText"), 1);
}

TEST_F(Transfer, TwoTransfersLoadTheLibraryEachTimeAndOneReleaseKeepsItUsable) {
  // Two runs come first so that one reference is left after the release; a single run would leave
  // none.
  ASSERT_EQ(Run(), TransferOutcome::kCompleted);
  ASSERT_EQ(Run(), TransferOutcome::kCompleted);
  // Closing the window releases one reference; the other keeps the driver
  // mapped, so the next transfer still works.
  ReleaseBusAtClose();
  ASSERT_EQ(Run(), TransferOutcome::kCompleted);
  EXPECT_TRUE(Boxes().empty()) << Describe(Boxes());
}

}  // namespace
}  // namespace acq::test
