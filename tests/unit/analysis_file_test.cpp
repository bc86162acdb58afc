// SPDX-License-Identifier: MIT
// The file for analysis tools: its comment block and the local time it
// carries (its columns are tested with the program's layouts).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/local_time.hpp"
#include "output/analysis_file.hpp"

#if defined(_WIN32)
#include "windows/posix_compat.hpp"  // setenv, unsetenv
#endif

namespace acq {
namespace {

// Checks the text of the comment block at the head of the analysis file, and the ISO 8601 time,
// offset included, that IsoLocalTime makes from a moment. The header built here is the common
// input of the comment tests, which change one field and compare the lines again. Channel 1 comes
// before channel 0 to show that the reading order is kept. The second channel has negative header
// values and no horizontal scale, which the comments report as "hors limites".
AnalysisHeader TwoChannelHeader() {
  AnalysisHeader header;
  header.time = "2026-12-16T18:05:03+01:00";
  header.bus = "driver, carte 0, adresse 14";
  header.model = '1';
  header.first = {1, {0, 0, 0, 100, 6, 9, 7, 6}, 0.001, 2e-6};
  header.second = AnalysisChannel{0, {-5, 1, 2, -3, 4, 12, 99, 99999}, -1.0, std::nullopt};
  return header;
}

TEST(AnalysisComments, FixedLinesInTheOrderTheChannelsWereRead) {
  AnalysisHeader header = TwoChannelHeader();
  const std::vector<std::string> two = AnalysisComments(header);
  EXPECT_EQ(two, (std::vector<std::string>{
                     "# acq3091 " ACQ_PROJECT_VERSION,
                     "# date : 2026-12-16T18:05:03+01:00",
                     "# bus : driver, carte 0, adresse 14",
                     "# modèle : 1 (0x31)",
                     "# voie 1 : échelle verticale 0.001 V, échelle horizontale 2E-6 s, H-zero 100",
                     "# voie 1 : Reset V-Zero 0, Reset H-Zero 0, Rien 0, H-zero 100, V-Norm Digit "
                     "6, V-Norm Power 9, H-Norm Digit 7, H-Norm Power 6",
                     "# voie 0 : échelle verticale -1 V, échelle horizontale hors limites, "
                     "H-zero -3",
                     "# voie 0 : Reset V-Zero -5, Reset H-Zero 1, Rien 2, H-zero -3, V-Norm Digit "
                     "4, V-Norm Power 12, H-Norm Digit 99, H-Norm Power 99999"}));
  // Four lines are common and each channel adds two: 8 lines for two channels, 6 for one.
  // AnalysisCommentLines must agree with the lines really made.
  EXPECT_EQ(two.size(), static_cast<std::size_t>(AnalysisCommentLines(true)));
  header.second.reset();
  EXPECT_EQ(AnalysisComments(header).size(), static_cast<std::size_t>(AnalysisCommentLines(false)));
}

TEST(AnalysisComments, ModelByteThatIsNoCharacterIsShownInHexadecimalOnly) {
  AnalysisHeader header = TwoChannelHeader();
  // '\xE9' is negative where char is signed, so it must be widened as an unsigned byte to give
  // 0xE9. The space counts as no visible character, while '~' is shown with its code.
  for (const auto& [model, text] : std::vector<std::pair<char, std::string>>{
           {'\0', "0x00"}, {' ', "0x20"}, {'\xE9', "0xE9"}, {'~', "~ (0x7E)"}}) {
    header.model = model;
    EXPECT_EQ(AnalysisComments(header)[3], "# modèle : " + text);
  }
}

// The local time with its offset east (+) or west (-) of UTC.
TEST(IsoLocalTime, OffsetFromTheTimeZone) {
  const char* saved = std::getenv("TZ");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string before = saved != nullptr ? saved : "";
  const std::time_t moment = 1797444303;  // 2026-12-16T18:05:03Z
  // Zones that both the C library of Linux and Windows' understand.
  for (const auto& [zone, text] : std::vector<std::pair<std::string, std::string>>{
           {"UTC0", "2026-12-16T18:05:03+00:00"},
           {"CET-1", "2026-12-16T19:05:03+01:00"},
           {"IST-5:30", "2026-12-16T23:35:03+05:30"},
           {"NST3:30", "2026-12-16T14:35:03-03:30"},
           {"LNT-14", "2026-12-17T08:05:03+14:00"},
           {"HST10", "2026-12-16T08:05:03-10:00"}}) {
    setenv("TZ", zone.c_str(), 1);
    // Makes the C library read TZ again; not every local time function does so by itself.
    tzset();
    // EXPECT lets the loop go on after a mismatch, so the time zone is still restored below.
    EXPECT_EQ(IsoLocalTime(moment), text) << zone;
  }
  // A TZ that was not set is removed again rather than left empty, which would be a different
  // setting.
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace acq
