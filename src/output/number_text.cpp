// SPDX-License-Identifier: MIT
#include "output/number_text.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "output/number_digits.hpp"

namespace acq {

namespace {

// Turns an extended-precision value into decimal text in a buffer the caller supplies.
// WriteNumberText and AppendNumberText go through WriteText, which takes the digits and decimal
// exponent from the fixed-width routine or, when that declines, from the full expansion, and hands
// them to WriteLayout to place the separator and zeros. The helpers take the write position and
// return the position after their last character, so calls chain; no terminator is written and no
// room is checked. ExpandedNumberText skips the fixed-width attempt and so gives the expansion's
// own text.
char* WriteChars(const char* text, std::size_t size, char* out) noexcept {
  std::memcpy(out, text, size);
  return out + size;
}

char* WriteZeros(std::size_t count, char* out) noexcept {
  std::memset(out, '0', count);
  return out + count;
}

// A decimal exponent, "-" before a negative one, no leading zeros.
char* WriteExponent(int exponent, char* out) noexcept {
  if (exponent < 0) {
    *out++ = '-';
  }
  // Negating in unsigned arithmetic stays defined even for the lowest int, whose positive
  // counterpart does not fit an int. Ten characters hold any 32-bit magnitude.
  unsigned magnitude = exponent < 0 ? 0U - static_cast<unsigned>(exponent)
                                    : static_cast<unsigned>(exponent);
  char reversed[10];
  int size = 0;
  do {
    reversed[size++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (size > 0) {
    *out++ = reversed[--size];
  }
  return out;
}

// The digits in fixed form for exponents -3..15, in the d.dddEx form
// elsewhere.
char* WriteLayout(const detail::NumberDigits& number, char decimal_separator, char* out) noexcept {
  // The exponent counts the digits before the decimal mark, so the value is 0.ddd × 10^exponent:
  // digits 125 give 12.5 for exponent 2, 0.00125 for -2 and 1.25E15 for 16.
  const int count = number.count;
  const int exponent = number.exponent;
  const char* const digits = number.digits;
  if (exponent >= 1 && exponent <= 15) {
    // No digit is left for the fraction, so no separator is written: digit 5 with exponent 3 gives
    // 500.
    if (count <= exponent) {
      out = WriteChars(digits, static_cast<std::size_t>(count), out);
      return WriteZeros(static_cast<std::size_t>(exponent - count), out);
    }
    out = WriteChars(digits, static_cast<std::size_t>(exponent), out);
    *out++ = decimal_separator;
    return WriteChars(digits + exponent, static_cast<std::size_t>(count - exponent), out);
  }
  if (exponent >= -3 && exponent <= 0) {
    *out++ = '0';
    *out++ = decimal_separator;
    out = WriteZeros(static_cast<std::size_t>(-exponent), out);
    return WriteChars(digits, static_cast<std::size_t>(count), out);
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = decimal_separator;
    out = WriteChars(digits + 1, static_cast<std::size_t>(count - 1), out);
  }
  *out++ = 'E';
  return WriteExponent(exponent - 1, out);
}

// The number text, its digits found in 128 bits where that can be done
// exactly (`fixed_width`), and by the full expansion otherwise.
char* WriteText(Extended value, char decimal_separator, char* out, bool fixed_width) {
  detail::NumberDigits digits;
  if (fixed_width) {
    const detail::ExtendedParts parts = detail::PartsOf(value);
    if (detail::FixedWidthDigits(parts, digits)) {
      if (parts.negative) {
        *out++ = '-';
      }
      return WriteLayout(digits, decimal_separator, out);
    }
  }
  // Zero and NaN are settled before the sign is looked at, so on this path neither gets a minus.
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  if (std::isnan(value)) {
    return WriteChars("NAN", 3, out);
  }
  if (std::signbit(value)) {
    *out++ = '-';
  }
  const Extended magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    return WriteChars("INF", 3, out);
  }
  return WriteLayout(detail::ExpandedDigits(magnitude), decimal_separator, out);
}

}  // namespace

Extended ExtendedProduct(std::int64_t value, double scale) noexcept {
  // Both conversions are exact; the one rounding is the product's.
  return static_cast<Extended>(value) * static_cast<Extended>(scale);
}

char* WriteNumberText(Extended value, char decimal_separator, char* out) {
  return WriteText(value, decimal_separator, out, true);
}

void AppendNumberText(Extended value, char decimal_separator, std::string& text) {
  char buffer[kNumberTextMaxSize];
  const char* end = WriteText(value, decimal_separator, buffer, true);
  text.append(buffer, static_cast<std::size_t>(end - buffer));
}

std::string NumberText(Extended value, char decimal_separator) {
  std::string text;
  AppendNumberText(value, decimal_separator, text);
  return text;
}

namespace detail {

std::string ExpandedNumberText(Extended value, char decimal_separator) {
  char buffer[kNumberTextMaxSize];
  return std::string(buffer, WriteText(value, decimal_separator, buffer, false));
}

}  // namespace detail

}  // namespace acq
