// SPDX-License-Identifier: MIT
// The text of the acquisition file: header blocks, the separator and the
// four layouts of the data lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/acquisition_lines.hpp"
#include "output/analysis_file.hpp"
#include "support/file_lines.hpp"
#include "support/written_file.hpp"

namespace acq {
namespace {

using namespace std::string_literals;
using test::FileTest;
using test::MessageOf;
using test::SplitLines;

// --- Header block ---------------------------------------------------------

struct HeaderCase {
  std::string separator;
  // The digit appears in brackets after each label, as in "Rien(1)"; it does not select anything
  // in the block.
  std::int32_t digit;
  ParameterBlock block;
  std::vector<std::string> lines;
};

class HeaderBlock : public FileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderBlock, EightLinesInTheBlocksOrder) {
  const HeaderCase& c = GetParam();
  const std::string bytes =
      Written([&](AcquisitionFile& file) { WriteHeaderBlock(file, c.digit, c.separator, c.block); });
  EXPECT_EQ(SplitLines(bytes), c.lines);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

// The labels end in a space of their own, before the separator. A space as separator therefore
// gives two spaces, and an empty one still leaves one between label and value. The lowest 32-bit
// value is written as -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Separators, HeaderBlock,
    ::testing::Values(
        HeaderCase{",", 0, {0, 0, 0, 100, 6, 9, 7, 6},
                   {"Reset V-Zero(0) ,0", "Reset H-Zero(0) ,0", "Rien(0) ,0", "H-zero(0) ,100",
                    "V-Norm Digit(0) ,6", "V-Norm Power(0) ,9", "H-Norm Digit(0) ,7",
                    "H-Norm Power(0) ,6"}},
        HeaderCase{" ", 1, {-5, 2147483647, -2147483647 - 1, 0, 1, 2, 3, 4},
                   {"Reset V-Zero(1)  -5", "Reset H-Zero(1)  2147483647",
                    "Rien(1)  -2147483648", "H-zero(1)  0", "V-Norm Digit(1)  1",
                    "V-Norm Power(1)  2", "H-Norm Digit(1)  3", "H-Norm Power(1)  4"}},
        HeaderCase{"", 0, {1, 2, 3, 4, 5, 6, 7, 8},
                   {"Reset V-Zero(0) 1", "Reset H-Zero(0) 2", "Rien(0) 3", "H-zero(0) 4",
                    "V-Norm Digit(0) 5", "V-Norm Power(0) 6", "H-Norm Digit(0) 7",
                    "H-Norm Power(0) 8"}},
        // Format characters in the separator are written as they are.
        HeaderCase{"%s%d%n%%", 0, {1, 2, 3, 4, 5, 6, 7, 8},
                   {"Reset V-Zero(0) %s%d%n%%1", "Reset H-Zero(0) %s%d%n%%2", "Rien(0) %s%d%n%%3",
                    "H-zero(0) %s%d%n%%4", "V-Norm Digit(0) %s%d%n%%5",
                    "V-Norm Power(0) %s%d%n%%6", "H-Norm Digit(0) %s%d%n%%7",
                    "H-Norm Power(0) %s%d%n%%8"}}));

TEST_F(FileTest, HeaderLineOfExactly4096CharactersIsWritten) {
  // "Reset V-Zero(0) " is 16 characters and the value "1" one more.
  const std::string separator(4096 - 17, 'x');
  const std::string bytes = Written([&](AcquisitionFile& file) {
    WriteHeaderBlock(file, 0, separator, {1, 1, 1, 1, 1, 1, 1, 1});
  });
  EXPECT_EQ(SplitLines(bytes).size(), 8u);
  // 16 + 4079 + 1 = 4096, so the limit itself is allowed. It counts the characters of the line
  // without its CR LF.
  EXPECT_EQ(SplitLines(bytes)[0].size(), 4096u);
}

TEST_F(FileTest, HeaderLineOver4096CharactersFailsBeforeAnythingIsWritten) {
  // One more character than the limit: 16 + 4080 + 1 = 4097 for the very first line.
  const std::string separator(4096 - 16, 'x');
  std::string message;
  const std::string bytes = Written([&](AcquisitionFile& file) {
    file.WriteLine("before");
    message = MessageOf([&] { WriteHeaderBlock(file, 0, separator, {1, 1, 1, 1, 1, 1, 1, 1}); });
  });
  EXPECT_EQ(message, "Résultat de Format supérieur à 4096 caractères");
  EXPECT_EQ(bytes, "before\r\n");
}

TEST_F(FileTest, LongHeaderLineFailsWhereItFirstExceedsTheLimit) {
  // Line 1 ("Reset V-Zero(0) " + 1 digit) fits, line 2's value is longer.
  const std::string separator(4096 - 17, 'x');
  std::string message;
  const std::string bytes = Written([&](AcquisitionFile& file) {
    // The second value takes two digits, so its line is 16 + 4079 + 2 = 4097 characters. Lengths
    // are checked line by line, not for the block in advance, which is why the first line stays in
    // the file.
    message = MessageOf([&] { WriteHeaderBlock(file, 0, separator, {1, 10, 1, 1, 1, 1, 1, 1}); });
  });
  EXPECT_EQ(message, "Résultat de Format supérieur à 4096 caractères");
  EXPECT_EQ(SplitLines(bytes).size(), 1u);
}

// --- Data lines -------------------------------------------------------------

// A store with both banks filled with distinct, known texts.
class DataLines : public FileTest {
 protected:
  DataLines() {
    // Sample numbers start at 1. Sample 1 differs from the rest in both banks, and the "  -12" of
    // bank 1 shows that leading spaces are accepted when a text is converted.
    for (int n = 1; n <= kSamplesPerChannel; ++n) {
      store_.Store(0, n, n == 1 ? "00123" : "00010");
      store_.Store(1, n, n == 1 ? "-0050" : "  -12");
    }
    // The inputs point to the store, so a test that changes a sample afterwards sees the change in
    // its next line.
    inputs_.store = &store_;
    inputs_.separator = ",";
    // Digit 0, then the vertical scale, the time step and the H-zero. Sample n is at (n - 100) *
    // 0.000002, and its value is the integer text times 0.001.
    inputs_.first = {0, {0.001, 0.000002, 100}};
  }
  // A second channel with digit `digit` and the vertical scale 0.5.
  void SecondChannel(std::int32_t digit = 1) { inputs_.second = ChannelDescription{digit, {0.5, 0, 0}}; }
  std::vector<std::string> WrittenLines(bool raw) {
    return SplitLines(Written([&](AcquisitionFile& file) {
      WriteDataLines(file, inputs_, raw);
    }));
  }
  SampleStore store_;
  DataLineInputs inputs_;
};

TEST_F(DataLines, WorkedExample) {
  // Time: (1 - 100) * 0.000002 = -0.000198. Value: 123 * 0.001 = 0.123.
  EXPECT_EQ(DataLine(inputs_, 1, false), "-0.000198,0.123");
  inputs_.decimal_separator = ',';
  // The decimal separator applies to both numbers. With a comma for the fields too, nothing tells
  // the two uses apart, and the line is still written that way.
  EXPECT_EQ(DataLine(inputs_, 1, false), "-0,000198,0,123");
  // The sample number equal to the H-zero gives the time 0.
  EXPECT_EQ(DataLine(inputs_, 100, false), "0,0,01");
}

TEST_F(DataLines, RawTwoChannelLineWithTabIsThirteenBytes) {
  SecondChannel();
  inputs_.separator = "\t";
  const auto lines = WrittenLines(true);
  // One line per sample number, even with two channels: each line carries both banks.
  ASSERT_EQ(lines.size(), 4000u);
  const std::string bytes = lines[0] + "\r\n";
  // Two texts of 5 bytes, one tab and CR LF make 13. The raw layout has no time column and keeps
  // the leading zeros.
  EXPECT_EQ(bytes, "\x30\x30\x31\x32\x33\x09\x2D\x30\x30\x35\x30\x0D\x0A");
}

TEST_F(DataLines, FourLayouts) {
  EXPECT_EQ(DataLine(inputs_, 1, true), "00123");
  EXPECT_EQ(DataLine(inputs_, 2, false), "-0.000196,0.01");
  SecondChannel();
  EXPECT_EQ(DataLine(inputs_, 1, true), "00123,-0050");
  // Bank 1 gives -12 * 0.5 = -6. The time still follows the first channel's scales; the second
  // channel's time step here is 0.
  EXPECT_EQ(DataLine(inputs_, 2, false), "-0.000196,0.01,-6");
  // Read second with digit 0: bank 0 still fills the first column, with the
  // second channel's scale; bank 1 takes the first channel's.
  inputs_.first.digit = 1;
  SecondChannel(0);
  EXPECT_EQ(DataLine(inputs_, 1, true), "00123,-0050");
  // Bank 0 gives 10 * 0.5 = 5 and bank 1 gives -12 * 0.001 = -0.012. Columns go by bank and scales
  // go by digit, so the order in which the channels were read changes only which scale belongs to
  // which column, and whose time step is used.
  EXPECT_EQ(DataLine(inputs_, 2, false), "-0.000196,5,-0.012");
}

TEST_F(DataLines, OneChannelReadsItsOwnBank) {
  inputs_.first.digit = 1;
  // With a single channel the digit picks the bank, and no empty column is left for the other one.
  EXPECT_EQ(DataLine(inputs_, 1, true), "-0050");
  EXPECT_EQ(DataLine(inputs_, 1, false), "-0.000198,-0.05");
}

TEST_F(DataLines, EmptySeparatorJoinsTheFields) {
  SecondChannel();
  inputs_.separator = "";
  // The three fields are -0.000198, 0.123 and -50 * 0.5 = -25, run together without a gap.
  EXPECT_EQ(DataLine(inputs_, 1, false), "-0.0001980.123-25");
  EXPECT_EQ(DataLine(inputs_, 1, true), "00123-0050");
}

TEST_F(DataLines, ZeroScaleGivesZeroForEverySample) {
  inputs_.first.scales.vertical = 0.0;
  inputs_.first.digit = 1;
  // The sample is -50, whose floating-point product with 0 is a negative zero; the text must still
  // be "0" without a sign.
  EXPECT_EQ(DataLine(inputs_, 1, false), "-0.000198,0");
}

TEST_F(DataLines, WholeFileOfTwoChannelsConverted) {
  SecondChannel();
  const auto lines = WrittenLines(false);
  ASSERT_EQ(lines.size(), 4000u);
  EXPECT_EQ(lines[0], "-0.000198,0.123,-25");
  // Sample 4000 is at (4000 - 100) * 0.000002 = 0.0078.
  EXPECT_EQ(lines[3999], "0.0078,0.01,-6");
}

TEST_F(DataLines, SamplesThatShareTheirLowBitsKeepTheirOwnValues) {
  // 1, 1025 and -1023 are the same modulo 1024; each comes back twice.
  const char* const texts[] = {"00001", "01025", "-1023", "00001", "-1023", "01025"};
  const char* const values[] = {"0.001", "1.025", "-1.023", "0.001", "-1.023", "1.025"};
  // Any reuse of converted values must compare the whole integer, not just its low bits: 1025 -
  // 1024 and -1023 + 1024 are both 1. The repeats come back after another value with the same low
  // bits.
  for (int n = 1; n <= 6; ++n) store_.Store(0, n, texts[n - 1]);
  const auto lines = WrittenLines(false);
  for (int n = 1; n <= 6; ++n) {
    // Everything after the first comma is the value; this drops the time, which differs from line
    // to line.
    EXPECT_EQ(lines[n - 1].substr(lines[n - 1].find(',') + 1), values[n - 1]) << n;
  }
}

TEST_F(DataLines, BadSampleAbandonsItsLineAndKeepsTheOnesBefore) {
  // A space between digits makes the text invalid, unlike the leading spaces in bank 1.
  store_.Store(0, 3, "12 34");
  std::string message;
  const std::string bytes = Written([&](AcquisitionFile& file) {
    message = MessageOf([&] { WriteDataLines(file, inputs_, false); });
  });
  EXPECT_EQ(message, "'12 34' n'est pas une valeur entière correcte");
  EXPECT_EQ(SplitLines(bytes), (std::vector<std::string>{"-0.000198,0.123", "-0.000196,0.01"}));
  // The raw layout writes any text unchanged.
  EXPECT_EQ(DataLine(inputs_, 3, true), "12 34");
}

TEST_F(DataLines, FirstFailingTextIsNamed) {
  SecondChannel();
  store_.Store(0, 1, "001.5");
  store_.Store(1, 1, "xxxxx");
  // Both texts are bad. Bank 0 is converted first, so the message names its text.
  EXPECT_EQ(MessageOf([&] { DataLine(inputs_, 1, false); }),
            "'001.5' n'est pas une valeur entière correcte");
}

TEST_F(DataLines, SampleTextsWithZeroBytes) {
  store_.Store(0, 1, "12\0\0\0");
  // The conversion ends at the first zero byte: "12" gives 12 * 0.001 = 0.012. The raw layout
  // keeps all five bytes, and the s suffix on the expected text keeps them there too.
  EXPECT_EQ(DataLine(inputs_, 1, false), "-0.000198,0.012");
  EXPECT_EQ(DataLine(inputs_, 1, true), "12\0\0\0"s);
  store_.Store(0, 1, "\0\0\0\0\0");
  // With no digit before the first zero byte there is no number, and the message quotes the five
  // bytes in full.
  EXPECT_EQ(MessageOf([&] { DataLine(inputs_, 1, false); }),
            "'\0\0\0\0\0' n'est pas une valeur entière correcte"s);
}

TEST_F(DataLines, SameDigitTwiceLeavesTheOtherBankEmpty) {
  // A separate store, because the fixture's has both banks filled and bank 0 must stay empty here.
  SampleStore store;
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    store.Store(1, n, "00007");
  }
  inputs_.store = &store;
  inputs_.first.digit = 1;
  SecondChannel(1);
  // Two channels always give two columns, even when both have digit 1: the unfilled bank 0 yields
  // an empty field before the separator.
  EXPECT_EQ(DataLine(inputs_, 1, true), ",00007");
  // The empty text of bank 0 is not a number, so the converted layout fails where the raw one does
  // not.
  EXPECT_EQ(MessageOf([&] { DataLine(inputs_, 1, false); }),
            "'' n'est pas une valeur entière correcte");
}

// --- The file for analysis tools ---------------------------------------------

class AnalysisLines : public DataLines {
 protected:
  std::vector<std::string> AnalysisFile(bool raw) {
    AnalysisHeader header;
    // The header takes its digits from the inputs, so that both describe the same channels; the
    // second one is present only when the inputs have it.
    header.first.digit = inputs_.first.digit;
    if (inputs_.second) {
      header.second.emplace().digit = inputs_.second->digit;
    }
    return SplitLines(Written([&](AcquisitionFile& file) {
      WriteAnalysisFile(file, header, inputs_, raw);
    }));
  }
};

TEST_F(AnalysisLines, ColumnsOfTheFourLayoutsWithAFullStop) {
  inputs_.separator = ";";
  inputs_.decimal_separator = ',';  // a French locale's: not in this file
  struct Layout {
    bool two_channels;
    bool raw;
    std::vector<std::string> names_and_first_line;
  };
  // With two channels the first one read is channel 1: bank 0 still comes
  // first, with the second channel's scale.
  for (const Layout& layout : std::vector<Layout>{
           {false, false, {"temps_s;voie0_V", "-0.000198;0.123"}},
           {false, true, {"n;voie0", "1;00123"}},
           {true, false, {"temps_s;voie0_V;voie1_V", "-0.000198;61.5;-0.05"}},
           {true, true, {"n;voie0;voie1", "1;00123;-0050"}}}) {
    // The inputs are not reset between rows, so the rows with one channel have to come before
    // those with two.
    if (layout.two_channels) {
      inputs_.first.digit = 1;
      SecondChannel(0);
    }
    const auto lines = AnalysisFile(layout.raw);
    const std::size_t comments = layout.two_channels ? 8 : 6;
    // 6 comment lines for one channel or 8 for two, then one line of column names and 4000 data
    // lines.
    ASSERT_EQ(lines.size(), comments + 1 + 4000);
    // The pair compared is the line of names and the first data line. For two channels converted,
    // bank 0 gives 123 * 0.5 = 61.5 and bank 1 gives -50 * 0.001 = -0.05.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + comments, lines.begin() + comments + 2),
              layout.names_and_first_line);
  }
  // The inputs still hold two channels from the last rows. Here the raw layout starts with the
  // sample number, which the ordinary raw lines do not have.
  EXPECT_EQ(AnalysisFile(true).back(), "4000;00010;  -12");
}

TEST_F(AnalysisLines, OneChannelIsNamedByItsDigit) {
  inputs_.first.digit = 1;
  // The names must follow the bank that is read: digit 1 gives "voie1" even though it is the only
  // column of samples.
  EXPECT_EQ(ColumnNames(inputs_, false), "temps_s,voie1_V");
  EXPECT_EQ(ColumnNames(inputs_, true), "n,voie1");
}

}  // namespace
}  // namespace acq
