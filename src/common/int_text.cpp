// SPDX-License-Identifier: MIT
#include "common/int_text.hpp"

#include <cstring>

#include "common/errors.hpp"

namespace acq {

namespace {

// The -1 for a character that is no hexadecimal digit lets the caller refuse the text with a sign
// test; both letter cases are taken.
int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Writes value only just before returning true, so a caller's variable keeps its content when the
// text is refused.
bool TryTextToInt(std::string_view text, std::int32_t& value) noexcept {
  // The text ends at its first zero byte.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  // An empty text, or one of blanks alone, is not a number.
  if (i == text.size()) {
    return false;
  }

  if (text[i] == '$') {
    ++i;
    if (i == text.size()) {
      return false;
    }
    std::uint32_t bits = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) {
        return false;
      }
      // Leading zeros are not counted: "$0000000012" is read as 18, while a ninth significant
      // digit is refused before the shift below could push set bits out.
      if (significant > 0 || digit != 0) {
        if (++significant > 8) {
          return false;
        }
      }
      bits = (bits << 4) | static_cast<std::uint32_t>(digit);
    }
    // "$FFFFFFFF" gives -1 and "$80000000" the lowest value.
    value = static_cast<std::int32_t>(bits);  // two's complement
    return true;
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) {
    return false;
  }
  // Accumulated as a magnitude, which may reach 2147483648 for a negative value.
  std::uint64_t magnitude = 0;
  // The negative side reaches one further, so "-2147483648" is accepted and "2147483648" is
  // refused.
  const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      return false;
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the magnitude stays far below what 64 bits hold, however long
    // the text is.
    if (magnitude > limit) {
      return false;
    }
  }
  // Negated in 64 bits because 2147483648 has no positive 32-bit form.
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return true;
}

std::string ConvertErrorMessage(std::string_view text) {
  std::string message = "'";
  message.append(text);
  message += "' n'est pas une valeur entière correcte";
  return message;
}

std::int32_t TextToInt(std::string_view text) {
  std::int32_t value = 0;
  if (!TryTextToInt(text, value)) {
    throw ConversionError(ConvertErrorMessage(text));
  }
  return value;
}

}  // namespace acq
