// SPDX-License-Identifier: MIT
// The settings file's reader: its lines, its keys, its byte-order marks, and
// the line each value is on.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "common/settings_file.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace acq {
namespace {

// The UTF-16 bytes of an ASCII text, after their byte-order mark.
std::string Utf16(const std::string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

struct SettingsRow {
  std::string name;
  std::string bytes;                   // the file
  std::optional<SettingsValue> value;  // its bus= value
};

void PrintTo(const SettingsRow& row, std::ostream* out) { *out << row.name; }

class SettingsLines : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(SettingsLines, GiveTheValueAndItsLine) {
  EXPECT_EQ(SettingsText(GetParam().bytes).Value("bus"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsLines,
    ::testing::Values(
        SettingsRow{"Empty", "", std::nullopt},
        SettingsRow{"CommentsSectionsOtherKeys", "# bus=driver\n; bus=x\n[acq3091]\nother=1\n",
                    std::nullopt},
        SettingsRow{"OneLineWithoutEnd", "bus=prologix:tcp:a", SettingsValue{"prologix:tcp:a", 1}},
        SettingsRow{"BlanksAndCrLf", "[acq3091]\r\n  bus = prologix:serial:COM4 \r\n",
                    SettingsValue{"prologix:serial:COM4", 2}},
        SettingsRow{"TheLastLineCounts", "bus=driver\n\nbus=prologix:tcp:b\n",
                    SettingsValue{"prologix:tcp:b", 3}},
        SettingsRow{"EmptyValue", "bus=\n", SettingsValue{"", 1}},
        SettingsRow{"LongerKey", "buses=driver\n", std::nullopt},
        SettingsRow{"LineWithoutEquals", "bus driver\n", std::nullopt},
        // Keys whatever the case of their letters.
        SettingsRow{"CapitalKey", "Bus=driver\n", SettingsValue{"driver", 1}},
        SettingsRow{"UpperCaseKey", "BUS = driver\nbUs=x\n", SettingsValue{"x", 2}},
        // No comment after a value: all that follows the first = is the value.
        SettingsRow{"HashAfterTheValue", "bus=prologix:serial:/dev/ttyUSB0 # bench\n",
                    SettingsValue{"prologix:serial:/dev/ttyUSB0 # bench", 1}},
        SettingsRow{"EqualsInTheValue", "bus = a=b;c\n", SettingsValue{"a=b;c", 1}},
        // Byte-order marks.
        SettingsRow{"Utf8Mark", "\xEF\xBB\xBF" "bus=driver\n", SettingsValue{"driver", 1}},
        SettingsRow{"Utf16LittleEndian", Utf16("; banc\r\nbus=prologix:tcp:a\r\n", false),
                    SettingsValue{"prologix:tcp:a", 2}},
        SettingsRow{"Utf16BigEndian", Utf16("bus=prologix:tcp:b\r\n", true),
                    SettingsValue{"prologix:tcp:b", 1}},
        SettingsRow{"Utf16OddLastByte", Utf16("bus=driver\n", false) + "x",
                    SettingsValue{"driver", 1}},
        // Without its mark, UTF-16 is not looked for: bytes as they are.
        SettingsRow{"Utf16WithoutMark", Utf16("bus=driver", false).substr(2), std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsText, Utf16TextBecomesTheProgramsEightBitText) {
  // "bus=é€" then a surrogate without its pair, little-endian.
  const std::string bytes = std::string("\xFF\xFE" "b\0u\0s\0=\0", 10) +
                            std::string("\xE9\x00\xAC\x20\x00\xD8", 6);
#if defined(_WIN32)
  // The ANSI code page; in 1252 é and € have a byte each.
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  EXPECT_EQ(SettingsText(bytes).Value("bus")->text.substr(0, 2), "\xE9\x80");
#else
  EXPECT_EQ(SettingsText(bytes).Value("bus")->text, "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD");
#endif
}

}  // namespace
}  // namespace acq
