// SPDX-License-Identifier: MIT
#pragma once
// The number text of converted values, and the extended-precision products
// they come from.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>

namespace acq {

// The products and their text need the x87 80-bit extended format (64-bit
// significand). Refuse to build anywhere long double is something else
// rather than silently printing 64-bit doubles.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the 80-bit extended format (x86 GCC or MinGW)");

using Extended = long double;

// value * scale, formed in extended precision (round to nearest even), exact
// integer and double scale in, extended result out, never rounded to double.
Extended ExtendedProduct(std::int64_t value, double scale) noexcept;

// "0" for zero; otherwise |v| rounded to 18 significant digits, then to 15,
// trailing zeros dropped, in fixed form for decimal exponents -3..15 and in
// the d.dddE±x form elsewhere, with `decimal_separator` as decimal mark.
std::string NumberText(Extended value, char decimal_separator);

// The longest number text: a sign, 15 digits, the separator and "E-4951".
constexpr std::size_t kNumberTextMaxSize = 24;

// The same text written at `out`, which has room for kNumberTextMaxSize
// characters; gives the end of what was written. Nothing is allocated for
// magnitudes from 10^-10 to 2^128, which hold every value a transfer prints
// with the usual scales.
char* WriteNumberText(Extended value, char decimal_separator, char* out);

// The same text appended to `text`.
void AppendNumberText(Extended value, char decimal_separator, std::string& text);

}  // namespace acq
