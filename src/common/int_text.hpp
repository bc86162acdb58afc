// SPDX-License-Identifier: MIT
#pragma once
// Integer text conversion: a text to a signed 32-bit integer.

#include <cstdint>
#include <string>
#include <string_view>

namespace acq {

// Reads `text` as a whole number. The text ends at its first zero byte.
// Leading blanks (spaces only) are skipped; then either an optional single
// sign and decimal digits within the 32-bit range, or "$" and at most 8
// significant hexadecimal digits taken as a two's-complement number.
// Nothing may follow the digits. Anything else throws ConversionError
// "'<text>' n'est pas une valeur entière correcte" with the whole text given.
std::int32_t TextToInt(std::string_view text);

// Same grammar; false instead of throwing.
bool TryTextToInt(std::string_view text, std::int32_t& value) noexcept;

// The conversion error's message for `text`.
std::string ConvertErrorMessage(std::string_view text);

}  // namespace acq
