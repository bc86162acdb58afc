// SPDX-License-Identifier: MIT
// Integer text conversion: the grammar, the range and the error's message.

#include <gtest/gtest.h>

#include <string>

#include "common/errors.hpp"
#include "common/int_text.hpp"

namespace acq {
namespace {

using namespace std::string_literals;

// Two tables fix what TextToInt takes and what it refuses. It takes leading spaces, then either an
// optional sign and decimal digits, or $ and hexadecimal digits, up to the end of the text. Each
// refusal is checked twice: TextToInt must throw with the text in its message, and TryTextToInt
// must return false.
struct Accepted {
  std::string text;
  std::int32_t value;
};

class IntTextAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(IntTextAccepts, GivesTheValue) {
  EXPECT_EQ(TextToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Hexadecimal digits fill the 32 bits as they stand, so $FFFFFFFF is -1. Leading zeros do not
// count towards the length. The lowest value is written -2147483647 - 1 because 2147483648 does
// not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Grammar, IntTextAccepts,
    ::testing::Values(Accepted{"0", 0}, Accepted{"00123", 123}, Accepted{"-0050", -50},
                      Accepted{"  -12", -12}, Accepted{"+7", 7}, Accepted{"   +0", 0},
                      Accepted{"2147483647", 2147483647},
                      Accepted{"-2147483648", -2147483647 - 1},
                      Accepted{"0000000000002147483647", 2147483647},
                      Accepted{"$0", 0}, Accepted{"$ff", 255}, Accepted{"$7FFFFFFF", 2147483647},
                      Accepted{"$FFFFFFFF", -1}, Accepted{"$80000000", -2147483647 - 1},
                      Accepted{"$000000000001A", 26}, Accepted{"  $aBc", 0xabc},
                      // The text ends at its first zero byte.
                      Accepted{"12\0\0\0"s, 12}, Accepted{"-5\0xy"s, -5}));

class IntTextRefuses : public ::testing::TestWithParam<std::string> {};

TEST_P(IntTextRefuses, WithTheWholeTextInTheMessage) {
  const std::string& text = GetParam();
  try {
    TextToInt(text);
    FAIL() << "accepted \"" << text << '"';
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.Message(), "'" + text + "' n'est pas une valeur entière correcte");
  }
  // 99 is a marker: a refusal must leave the output as it was.
  std::int32_t value = 99;
  EXPECT_FALSE(TryTextToInt(text, value));
  EXPECT_EQ(value, 99);
}

// $123456789 has nine significant digits, one more than 32 bits hold. The rows with zero bytes are
// empty or blank up to the first one, so they fail as "" and "   " do.
INSTANTIATE_TEST_SUITE_P(
    Grammar, IntTextRefuses,
    ::testing::Values("", "   ", "-", "+", "$", " $", "12 ", "- 1", "+-1", "--1", "1.0", "1,0",
                      "\t1", "1a", "0x10", "-$10", "+$10", "$-1", "$G", "$123456789",
                      "2147483648", "-2147483649", "99999999999", "\0\0\0\0\0"s, " \0 12"s,
                      "1\xC3\xA9"));

TEST(IntText, MessageKeepsBytesAfterAZeroByte) {
  // The box cuts the text short at the zero byte; the message itself is whole.
  try {
    // Nothing stands before the zero byte, so the text counts as empty and is refused.
    TextToInt("\0abcd"s);
    FAIL();
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.Message(), "'\0abcd' n'est pas une valeur entière correcte"s);
  }
}

}  // namespace
}  // namespace acq
