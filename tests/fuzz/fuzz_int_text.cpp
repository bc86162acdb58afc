// SPDX-License-Identifier: MIT
// The integer text conversion against a second, separate reading of its
// grammar: both must accept the same texts and give the same value, and a
// refused text must give the conversion error with the whole text in it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/errors.hpp"
#include "common/int_text.hpp"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "fuzz_int_text: %s for the text (%zu bytes):", what, text.size());
  for (unsigned char c : text) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) {
  return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The grammar, read once more: the text up to its first zero byte; blanks
// (spaces) skipped; then "$" and 1 or more hex digits of which at most 8 are
// significant (leading zeros are not), as a 32-bit two's-complement number;
// or one optional sign and 1 or more decimal digits within the 32-bit range.
// Nothing after the digits.
bool Reference(std::string_view text, std::int32_t& value) {
  std::string s(text.substr(0, text.find('\0')));
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  s.erase(0, first);

  if (s[0] == '$') {
    std::string digits = s.substr(1);
    if (digits.empty()) return false;
    for (char c : digits) {
      if (!IsHex(c)) return false;
    }
    const std::size_t nonzero = digits.find_first_not_of('0');
    digits = nonzero == std::string::npos ? "0" : digits.substr(nonzero);
    if (digits.size() > 8) return false;
    const unsigned long bits = std::strtoul(digits.c_str(), nullptr, 16);
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return true;
  }

  bool negative = false;
  std::string digits = s;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    digits = s.substr(1);
  }
  if (digits.empty()) return false;
  for (char c : digits) {
    if (!IsDecimal(c)) return false;
  }
  const std::size_t nonzero = digits.find_first_not_of('0');
  digits = nonzero == std::string::npos ? "0" : digits.substr(nonzero);
  if (digits.size() > 10) return false;  // beyond 9999999999, surely out of range
  const long long magnitude = std::strtoll(digits.c_str(), nullptr, 10);
  const long long signed_value = negative ? -magnitude : magnitude;
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::int32_t expected = 0;
  const bool valid = Reference(text, expected);

  std::int32_t got = 0x5A5A5A5A;
  const bool accepted = acq::TryTextToInt(text, got);
  if (accepted != valid) Fail(valid ? "refused a valid text" : "accepted an invalid text", text);
  if (accepted && got != expected) Fail("wrong value", text);

  // The throwing form agrees, and its message holds the whole text given.
  try {
    const std::int32_t thrown_form = acq::TextToInt(text);
    if (!valid || thrown_form != expected) Fail("TextToInt disagrees", text);
  } catch (const acq::ConversionError& error) {
    if (valid) Fail("TextToInt threw for a valid text", text);
    const std::string message =
        "'" + std::string(text) + "' n'est pas une valeur entière correcte";
    if (error.Message() != message) Fail("wrong conversion error message", text);
  }
  return 0;
}
