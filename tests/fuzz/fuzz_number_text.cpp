// SPDX-License-Identifier: MIT
// The number text of any finite extended value: its shape, and its value
// read back, against the C library's own correctly rounded digits; and,
// wherever the 128-bit digits take the value, the same text as the full
// decimal expansion gives.
//
// The rule rounds to 18 significant digits (to nearest, ties to even), then
// cuts to 15 with the 15th digit raised when the 16th is 5 or more. Rounding
// straight to 15 digits (printf's "%.14Le") gives the same digits except
// when the 18-digit form ends in 5 0 0 at digits 16 to 18: an exact half, or
// a value just under one half that the first rounding lifted to it. Then the
// rule goes up where printf may go to the even digit; that difference is the
// one accepted.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"
#include "fuzz_bytes.hpp"
#include "output/number_digits.hpp"
#include "output/number_text.hpp"

namespace {

using Extended = long double;

[[noreturn]] void Fail(const char* what, Extended value, const std::string& text) {
  std::fprintf(stderr, "fuzz_number_text: %s: value %.20Lg (%La), text \"%s\"\n", what, value,
               value, text.c_str());
  std::abort();
}

using acq::test::Bytes;

// A finite value in one of the x87 format's canonical encodings: normal
// numbers (explicit integer bit set) or denormals and zero (exponent 0,
// integer bit clear).
bool ExtendedFromBits(std::uint64_t significand, std::uint16_t sign_exponent, Extended& value) {
  const std::uint16_t exponent = sign_exponent & 0x7FFF;
  if (exponent == 0x7FFF) return false;  // infinities and NaNs
  if (exponent != 0) {
    significand |= 1ULL << 63;
  } else {
    significand &= ~(1ULL << 63);
  }
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  std::memcpy(&value, bytes, sizeof value);
  return std::isfinite(value);
}

bool MakeValue(Bytes& in, Extended& value) {
  switch (in.Next() % 6) {
    case 0: {  // any extended value
      const std::uint64_t significand = in.NextLE(8);
      const auto sign_exponent = static_cast<std::uint16_t>(in.NextLE(2));
      return ExtendedFromBits(significand, sign_exponent, value);
    }
    case 1: {  // what the file prints: a whole number times a double scale
      const auto whole = static_cast<std::int64_t>(in.NextLE(8)) >> (in.Next() % 64);
      double scale;
      const std::uint64_t bits = in.NextLE(8);
      std::memcpy(&scale, &bits, sizeof scale);
      if (!std::isfinite(scale)) return false;
      value = acq::ExtendedProduct(whole, scale);
      return std::isfinite(value);
    }
    case 2: {  // a double
      double d;
      const std::uint64_t bits = in.NextLE(8);
      std::memcpy(&d, &bits, sizeof d);
      value = d;
      return std::isfinite(value);
    }
    case 3: {  // a whole number times a small power of two: many exact halves
      const auto whole = static_cast<std::int64_t>(in.NextLE(8)) >> (in.Next() % 64);
      const int shift = static_cast<int>(in.Next() % 96) - 80;
      value = std::ldexp(static_cast<Extended>(whole), shift);
      return true;
    }
    case 4: {  // a value of the file: a sample or time term times a channel's scale
      const auto digit = static_cast<std::int32_t>(in.NextLE(4));
      const auto power = static_cast<std::int32_t>(static_cast<std::int16_t>(in.NextLE(2)));
      std::int64_t whole = 0;
      if (in.Next() % 2 == 0) {
        whole = static_cast<std::int64_t>(in.NextLE(4) % 199999) - 99999;
      } else {
        const auto n = static_cast<std::int64_t>(in.NextLE(2) % 4000) + 1;
        whole = n - static_cast<std::int32_t>(in.NextLE(4));
      }
      double scale = 0;
      try {
        scale = acq::DeriveScale(digit, power);
      } catch (const acq::FloatOverflow&) {
        return false;
      }
      value = acq::ExtendedProduct(whole, scale);
      return true;
    }
    default: {  // any significand, at a binary exponent in or near the 128-bit range
      const std::uint64_t significand = in.NextLE(8) | (1ULL << 63);
      const int exponent = static_cast<int>(in.NextLE(2) % 288) - 144;
      value = std::ldexp(static_cast<Extended>(significand), exponent - 63);
      return true;
    }
  }
}

// Significant digits and decimal exponent E, |v| = 0.digits x 10^E.
struct Decimal {
  std::string digits;
  long exponent = 0;
};

// What the rule gives, from printf's correctly rounded 18 digits. Also
// tells whether digits 16 to 18 are 5 0 0.
Decimal Reference(Extended magnitude, bool& half_at_16) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);  // d.ddd...e+XX
  std::string digits18;
  digits18 += buffer[0];
  digits18.append(buffer + 2, 17);
  const long exponent10 = std::strtol(std::strchr(buffer, 'e') + 1, nullptr, 10);
  half_at_16 = digits18.compare(15, 3, "500") == 0;

  Decimal result;
  result.digits = digits18.substr(0, 15);
  result.exponent = exponent10 + 1;
  if (digits18[15] >= '5') {
    int i = 14;
    while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') {
      result.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      result.digits.insert(result.digits.begin(), '1');
      result.digits.pop_back();
      ++result.exponent;
    } else {
      ++result.digits[static_cast<std::size_t>(i)];
    }
  }
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Reads a number text (without its sign) back into digits and exponent,
// checking its shape on the way. Empty digits when the shape is wrong.
Decimal Parse(const std::string& text, const char** problem) {
  Decimal result;
  const std::size_t e = text.find('E');
  if (e != std::string::npos) {
    // d[.ddd]E[-]x, for exponents outside -3..15
    const std::string mantissa = text.substr(0, e);
    std::string power = text.substr(e + 1);
    const bool negative = !power.empty() && power[0] == '-';
    if (negative) power.erase(0, 1);
    if (!AllDigits(power) || power[0] == '0') return *problem = "bad exponent", result;
    if (mantissa.empty() || mantissa[0] < '1' || mantissa[0] > '9')
      return *problem = "bad first digit", result;
    std::string digits(1, mantissa[0]);
    if (mantissa.size() > 1) {
      if (mantissa[1] != '.' || !AllDigits(mantissa.substr(2)) || mantissa.back() == '0')
        return *problem = "bad mantissa", result;
      digits += mantissa.substr(2);
    }
    if (power.size() > 5) return *problem = "exponent too long", result;
    const long x = std::strtol(power.c_str(), nullptr, 10);
    result.exponent = (negative ? -x : x) + 1;
    if (result.exponent >= -3 && result.exponent <= 15)
      return *problem = "exponent form inside the fixed range", result;
    result.digits = digits;
    return result;
  }
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (!AllDigits(whole)) return *problem = "bad whole part", result;
  if (dot != std::string::npos && (!AllDigits(fraction) || fraction.back() == '0'))
    return *problem = "bad fraction", result;
  if (whole == "0") {
    // 0.[000]ddd for exponents -3..0
    const std::size_t nonzero = fraction.find_first_not_of('0');
    if (nonzero == std::string::npos) return *problem = "zero text for a non-zero value", result;
    if (nonzero > 3) return *problem = "fixed form below 0.0001", result;
    result.exponent = -static_cast<long>(nonzero);
    result.digits = fraction.substr(nonzero);
    return result;
  }
  if (whole[0] == '0') return *problem = "leading zero", result;
  if (whole.size() > 15) return *problem = "fixed form of 10^15 or more", result;
  result.exponent = static_cast<long>(whole.size());
  result.digits = whole + fraction;
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  Extended value = 0;
  if (!MakeValue(in, value)) return 0;

  const std::string text = acq::NumberText(value, '.');
  const std::string comma = acq::NumberText(value, ',');

  acq::detail::NumberDigits digits;
  if (value != 0 && acq::detail::FixedWidthDigits(std::fabs(value), digits) &&
      text != acq::detail::ExpandedNumberText(value, '.')) {
    Fail("the 128-bit digits differ from the expansion's", value, text);
  }

  // The decimal separator is the only difference between the two.
  std::string with_comma = text;
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    if (text.find('.', dot + 1) != std::string::npos) Fail("two separators", value, text);
    with_comma[dot] = ',';
  }
  if (comma != with_comma) Fail("the comma text differs otherwise", value, comma);

  if (value == 0) {
    if (text != "0") Fail("zero", value, text);
    return 0;
  }
  const bool negative = std::signbit(value);
  if ((text[0] == '-') != negative) Fail("sign", value, text);
  const std::string unsigned_text = negative ? text.substr(1) : text;

  const char* problem = nullptr;
  const Decimal got = Parse(unsigned_text, &problem);
  if (problem != nullptr) Fail(problem, value, text);
  if (got.digits.size() > 15) Fail("more than 15 significant digits", value, text);

  bool half_at_16 = false;
  const Decimal expected = Reference(std::fabs(value), half_at_16);
  if (got.digits != expected.digits || got.exponent != expected.exponent)
    Fail("digits differ from the 18-then-15 rounding", value, text);

  // Read back in the C locale, against printf's direct rounding to 15.
  char direct[64];
  std::snprintf(direct, sizeof direct, "%.14Le", value);
  const Extended back = std::strtold(text.c_str(), nullptr);
  const Extended straight = std::strtold(direct, nullptr);
  if (back != straight) {
    if (!half_at_16) Fail("read back differs from the value to 15 digits", value, text);
    if (std::fabs(back) <= std::fabs(straight)) Fail("a half not rounded up", value, text);
  }
  return 0;
}
