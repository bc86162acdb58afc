// SPDX-License-Identifier: MIT
// An acquisition file read back for its picture: every layout, separator
// and decimal separator gives the same points; what cannot be read says
// which line.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/acquisition_plot.hpp"
#include "support/acquisition_writing.hpp"
#include "support/sim_scenario.hpp"
#include "support/test_paths.hpp"

namespace acq::plot {
namespace {

using test::ExampleLayout;

class PlotFileTest : public ::testing::Test {
 protected:
  // The plot is returned by value, so a later call, such as Reference() after Written(), can
  // overwrite acq.txt while the test still holds the first result.
  AcquisitionPlot Written(const ExampleLayout& layout) {
    const std::string path = folder_.File("acq.txt");
    test::WriteExampleFile(path, layout);
    return ReadAcquisitionFile(path);
  }
  // Returns the file unparsed, with its CR LF line ends: the tests that replace or count lines
  // search for "\r\n".
  std::string WrittenBytes(const ExampleLayout& layout) {
    const std::string path = folder_.File("bytes.txt");
    test::WriteExampleFile(path, layout);
    return test::ReadFileBytes(path);
  }
  // The reference: converted, two channels, ";" and a full stop.
  const AcquisitionPlot& Reference() {
    // No channels means not read yet. GoogleTest builds a new fixture for each test, so this
    // reading is shared within a test but not between tests.
    if (reference_.channels.empty()) reference_ = Written({});
    return reference_;
  }
  test::ScratchFolder folder_;
  AcquisitionPlot reference_;
};

struct LayoutCase {
  // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
  // underscores; the separator itself could not serve.
  std::string name;
  ExampleLayout layout;
};

class EveryLayout : public PlotFileTest, public ::testing::WithParamInterface<LayoutCase> {};

// Points are compared with EXPECT_EQ, without tolerance: raw values scaled by the reader must come
// out as the same doubles as the numbers read from converted text. A one-channel file is checked
// against channel 0 of the two-channel reference.
TEST_P(EveryLayout, GivesTheSamePointsAsTheConvertedFile) {
  const ExampleLayout& layout = GetParam().layout;
  const AcquisitionPlot plot = Written(layout);
  // Stops on a failed read, since the channel indexes, front() and back() below need points to
  // exist.
  ASSERT_EQ(plot.error, "");
  EXPECT_EQ(plot.notice, "");
  EXPECT_EQ(plot.raw, layout.raw);
  ASSERT_EQ(plot.SampleCount(), 4000u);
  ASSERT_EQ(plot.channels.size(), layout.two_channels ? 2u : 1u);
  const AcquisitionPlot& reference = Reference();
  EXPECT_EQ(plot.seconds, reference.seconds);
  for (std::size_t c = 0; c < plot.channels.size(); ++c) {
    EXPECT_EQ(plot.channels[c].label, "Voie " + std::to_string(c));
    EXPECT_EQ(plot.channels[c].volts, reference.channels[c].volts) << "channel " << c;
  }
  EXPECT_DOUBLE_EQ(plot.interval, 1e-6);
  EXPECT_DOUBLE_EQ(plot.seconds.front(), -99e-6);
  // 4000 samples span 3999 intervals: -99e-6 + 3999 * 1e-6 = 3900e-6.
  EXPECT_DOUBLE_EQ(plot.seconds.back(), 3900e-6);
  EXPECT_FALSE(plot.date.empty());
}

// Nine separators, raw or converted, one or two channels: 36 cases. The decimal comma adds 16
// (eight separators, converted, one or two channels) and the empty separator 2, which makes 54.
std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  // Several of these collide with what surrounds them: "-" also starts numbers and exponents, "x1"
  // ends in a digit that could join the next number, "abcE" holds the exponent letter, and "%s%d"
  // would be altered if it were ever used as a printf format.
  const std::pair<const char*, std::string> separators[] = {
      {"Space", " "},        {"Comma", ","},         {"Semicolon", ";"}, {"Tab", "\t"},
      {"OtherText", " | "},  {"FormatChars", "%s%d"}, {"EndsInDigit", "x1"},
      {"Minus", "-"},        {"Letters", "abcE"}};
  for (const auto& [name, separator] : separators) {
    for (const bool raw : {false, true}) {
      for (const bool two : {false, true}) {
        const std::string label = std::string(name) + (raw ? "Raw" : "Converted") + (two ? "Two" : "One");
        cases.push_back({label, {separator, raw, two, '.'}});
        // Raw values are whole numbers, so they have no decimal separator to vary. A comma in both
        // roles is refused by the reader and has its own test below.
        if (!raw && separator != ",") {
          cases.push_back({label + "DecimalComma", {separator, raw, two, ','}});
        }
      }
    }
  }
  // The empty separator of an empty "Autre" box: only raw lines can be split.
  cases.push_back({"EmptyRawOne", {"", true, false, '.'}});
  cases.push_back({"EmptyRawTwo", {"", true, true, '.'}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(PlotFileTest, StatisticsOfEachChannel) {
  const AcquisitionPlot& plot = Reference();
  const PlotChannel& wave = plot.channels[0];
  EXPECT_DOUBLE_EQ(wave.maximum, 2.0);
  EXPECT_DOUBLE_EQ(wave.minimum, -2.0);
  EXPECT_DOUBLE_EQ(wave.peak_to_peak, 4.0);
  double sum = 0;
  for (const double v : wave.volts) sum += v;
  // The mean is checked against a plain sum over the same volts; EXPECT_DOUBLE_EQ accepts a
  // difference of 4 units in the last place.
  EXPECT_DOUBLE_EQ(wave.mean, sum / 4000);
  EXPECT_DOUBLE_EQ(plot.channels[1].maximum, 2.95);
  EXPECT_DOUBLE_EQ(plot.channels[1].minimum, 2.251);
}

// With the comma in both roles, three fields written "1,5,2,5" could be 1.5, 2 and 5 or 1, 5.2 and
// 5. The reader refuses at the first data line, 17, and leaves no partial points behind.
TEST_F(PlotFileTest, CommaSeparatorWithDecimalCommaNamesTheFirstDataLine) {
  const AcquisitionPlot plot = Written({",", false, true, ','});
  EXPECT_EQ(plot.error,
            "Ligne 17 : le séparateur « , » est aussi la virgule décimale des nombres : les "
            "champs ne se distinguent pas.");
  EXPECT_TRUE(plot.channels.empty());
  EXPECT_TRUE(plot.seconds.empty());
}

// Cutting the example after "E" leaves "-9.9E", which is no number, and cutting at the last minus
// leaves "-9.9E-5-". The one cut that works gives -9.9E-5 and -0.5.
TEST_F(PlotFileTest, SeparatorInsideTheNumbersIsReadWhenOnlyOneWayFits) {
  // "-9.9E-5--0.5": the minus separator also starts negative numbers.
  const AcquisitionPlot plot = Written({"-", false, true, '.'});
  ASSERT_EQ(plot.error, "");
  EXPECT_EQ(plot.channels[0].volts, Reference().channels[0].volts);
}

TEST_F(PlotFileTest, EmptySeparatorWithConvertedLinesCannotBeSplit) {
  const AcquisitionPlot plot = Written({"", false, false, '.'});
  EXPECT_EQ(plot.error,
            "Ligne 9 : sans séparateur entre les champs, les valeurs ne se distinguent pas.");
}

// A line of the data replaced by another text.
struct BadLineCase {
  std::string name;
  ExampleLayout layout;
  std::size_t line;  // 1-based
  std::string text;
  std::string error;
};

class BadLine : public PlotFileTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(BadLine, NamesTheLine) {
  const BadLineCase& c = GetParam();
  std::string bytes = WrittenBytes(c.layout);
  std::size_t start = 0;
  for (std::size_t i = 1; i < c.line; ++i) start = bytes.find("\r\n", start) + 2;
  // The line end itself is kept, so the lines that follow keep their numbers.
  bytes.replace(start, bytes.find("\r\n", start) - start, c.text);
  const AcquisitionPlot plot = ReadAcquisitionText(bytes, "x.txt");
  EXPECT_EQ(plot.error, c.error);
  EXPECT_TRUE(plot.channels.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadLine,
    ::testing::Values(
        BadLineCase{"NotANumber", {}, 500, "1E-5;abc;2", "Ligne 500 : « abc » n'est pas un nombre."},
        BadLineCase{"TooFewFields", {}, 17, "1E-5;2",
                    "Ligne 17 : « 1E-5;2 » ne suit pas la disposition du fichier : 3 valeurs "
                    "séparées par « ; » attendues."},
        BadLineCase{"TooManyFields", {}, 4016, "1;2;3;4",
                    "Ligne 4016 : le séparateur « ; » se trouve aussi dans les nombres : les "
                    "champs ne se distinguent pas."},
        BadLineCase{"RawNotAWholeNumber", {"\t", true, true, '.'}, 30, "0012a\t00001",
                    "Ligne 30 : '0012a' n'est pas une valeur entière correcte."},
        BadLineCase{"RawWrongLength", {"\t", true, false, '.'}, 9, "123",
                    "Ligne 9 : « 123 » ne suit pas la disposition du fichier (données brutes, 1 voie)."},
        BadLineCase{"NotAHeader", {}, 12, "Bonjour",
                    "Ligne 12 : « Bonjour » n'est pas la ligne « H-zero(1) … » d'un fichier "
                    "d'acquisition."},
        BadLineCase{"HeaderOfAnotherChannel", {}, 3, "Rien(1) ;0",
                    "Ligne 3 : « Rien(1) ;0 » n'est pas la ligne « Rien(0) … » d'un fichier "
                    "d'acquisition."},
        BadLineCase{"HeaderSeparatorsDiffer", {}, 5, "V-Norm Digit(0) ,6",
                    "Ligne 1 : les lignes d'en-tête n'ont pas le même séparateur."},
        BadLineCase{"ControlBytesShown", {}, 20, std::string("1;\0\x01\xff;2", 6),
                    "Ligne 20 : « ??? » n'est pas un nombre."}),
    [](const auto& info) { return info.param.name; });

// Numbers near the limits of a double, and ones that need more than one
// rounding to read, give the bits from_chars gives, with either decimal
// separator.
TEST_F(PlotFileTest, NumbersReadAsFromCharsReadsThem) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even one,
  // 9007199254740992: these two texts must give the same bits. The texts keep their full stop,
  // since from_chars accepts no other decimal separator.
  const std::vector<std::string> texts = {
      "0.1", "-0", "-0.0", "0.30000000000000004", "9007199254740992", "9007199254740993",
      "123456789012345678901", "1E22", "1E23", "-1.5E-22", "7E-23", "0.0000000000000000000000001",
      "1.7976931348623157E308", "4.9E-324", "2.2250738585072014E-308", "1E0010", "-9.9E-5",
      "2.947", "0.013"};
  for (const char decimal : {'.', ','}) {
    std::string bytes = WrittenBytes({";", false, true, decimal});
    std::size_t start = 0;
    for (std::size_t i = 1; i < 17; ++i) start = bytes.find("\r\n", start) + 2;
    // A copy, so that changing the decimal separator leaves the list intact for from_chars and for
    // the next round.
    for (std::string text : texts) {
      std::replace(text.begin(), text.end(), '.', decimal);
      const std::size_t end = bytes.find("\r\n", start);
      bytes.replace(start, end - start, text + ";" + text + ";1");
      // Searched again from the start of the line, because the replacement may have changed its
      // length.
      start = bytes.find("\r\n", start) + 2;
    }
    const AcquisitionPlot plot = ReadAcquisitionText(bytes);
    ASSERT_EQ(plot.error, "") << decimal;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      double expected = 0;
      std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), expected);
      // Compares bits rather than values, as -0.0 == 0.0 would hide a lost sign.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(plot.seconds[i]), std::bit_cast<std::uint64_t>(expected))
          << texts[i] << " " << decimal;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(plot.channels[0].volts[i]),
                std::bit_cast<std::uint64_t>(expected))
          << texts[i] << " " << decimal;
    }
  }
}

TEST_F(PlotFileTest, ExtraLineAfterTheSamples) {
  // The added line comes after 16 header lines and 4000 samples, hence 4017.
  const std::string bytes = WrittenBytes({}) + "1;2;3\r\n";
  EXPECT_EQ(ReadAcquisitionText(bytes).error, "Ligne 4017 : ligne en trop après les 4000 échantillons.");
}

// A transfer that failed leaves a file cut anywhere: the whole lines it
// holds are shown and counted.
TEST_F(PlotFileTest, TruncatedFileShowsTheSamplesItHolds) {
  for (const bool raw : {false, true}) {
    const std::string bytes = WrittenBytes({";", raw, true, '.'});
    const AcquisitionPlot& whole = Reference();
    // The first cut removes just the final line feed: the last line then counts as unfinished and
    // 3999 samples remain. Any cut used here must fall after the header, since lines - 16 is
    // unsigned.
    for (const std::size_t size : {bytes.size() - 1, bytes.size() / 2, std::size_t{128 * 7}}) {
      const AcquisitionPlot plot = ReadAcquisitionText(std::string_view(bytes).substr(0, size));
      ASSERT_EQ(plot.error, "") << size;
      const std::size_t lines = static_cast<std::size_t>(
          std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), '\n'));
      // Counts line feeds before the cut, so a line left in pieces is dropped without an error.
      const std::size_t samples = lines - 16;
      EXPECT_EQ(plot.notice, "Fichier incomplet : " + std::to_string(samples) + " échantillons sur 4000.");
      ASSERT_EQ(plot.SampleCount(), samples);
      ASSERT_EQ(plot.channels.size(), 2u);
      for (std::size_t i = 0; i < samples; ++i) {
        ASSERT_EQ(plot.seconds[i], whole.seconds[i]);
        ASSERT_EQ(plot.channels[1].volts[i], whole.channels[1].volts[i]);
      }
    }
  }
}

// The first `count` whole lines of `bytes`.
std::string FirstLines(const std::string& bytes, int count) {
  // Each step moves end past one CR LF, so a count of 0 gives an empty text; bytes must hold at
  // least count lines.
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = bytes.find("\r\n", end) + 2;
  return bytes.substr(0, end);
}

TEST_F(PlotFileTest, FileCutInItsHeader) {
  const std::string bytes = WrittenBytes({});
  EXPECT_EQ(ReadAcquisitionText(FirstLines(bytes, 11) + "Rese").error,
            "Fichier incomplet : l'en-tête s'arrête à la ligne 11.");
  EXPECT_EQ(ReadAcquisitionText("").error, "Fichier vide : ce n'est pas un fichier d'acquisition.");
}

// A complete header is enough for a valid plot: both channels exist without points, and the
// shortage is told in notice, not in error.
TEST_F(PlotFileTest, HeaderOnlyFileHasNoSamples) {
  const AcquisitionPlot plot = ReadAcquisitionText(FirstLines(WrittenBytes({}), 16));
  EXPECT_EQ(plot.error, "");
  EXPECT_EQ(plot.notice, "Fichier incomplet : 0 échantillons sur 4000.");
  EXPECT_EQ(plot.channels.size(), 2u);
}

// Only the line ends change here, so the volts must equal the reference exactly.
TEST_F(PlotFileTest, LineFeedsAloneAreRead) {
  std::string bytes = WrittenBytes({});
  std::erase(bytes, '\r');
  const AcquisitionPlot plot = ReadAcquisitionText(bytes);
  EXPECT_EQ(plot.error, "");
  EXPECT_EQ(plot.channels[0].volts, Reference().channels[0].volts);
}

TEST_F(PlotFileTest, MissingFileIsAnError) {
  // Nothing is thrown for a missing file; the failure comes back in error, with the path as it was
  // given.
  const AcquisitionPlot plot = ReadAcquisitionFile(folder_.File("nowhere.txt"));
  EXPECT_EQ(plot.error, "Impossible de lire le fichier « " + folder_.File("nowhere.txt") + " ».");
}

// The files kept beside the tests, written by earlier versions of the program.
TEST(PlotFixtures, ReadWithoutError) {
  // EXPECT rather than ASSERT, so one unreadable file does not keep the others from being checked.
  for (const char* name : {"one-channel-converted.txt", "two-channels-converted-decimal-comma.txt",
                           "two-channels-raw.txt"}) {
    const AcquisitionPlot plot =
        ReadAcquisitionFile(std::string(ACQ_TEST_SOURCE_DIR) + "/tests/fixtures/" + name);
    EXPECT_EQ(plot.error, "") << name;
    EXPECT_EQ(plot.SampleCount(), 4000u) << name;
  }
  const AcquisitionPlot raw =
      ReadAcquisitionFile(std::string(ACQ_TEST_SOURCE_DIR) + "/tests/fixtures/two-channels-raw.txt");
  const AcquisitionPlot comma = ReadAcquisitionFile(
      std::string(ACQ_TEST_SOURCE_DIR) + "/tests/fixtures/two-channels-converted-decimal-comma.txt");
  // The two files must hold the same signal: scaling the raw values has to give exactly the
  // doubles read from the decimal-comma text.
  EXPECT_EQ(raw.channels[1].volts, comma.channels[1].volts);
}

}  // namespace
}  // namespace acq::plot
