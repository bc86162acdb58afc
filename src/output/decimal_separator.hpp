// SPDX-License-Identifier: MIT
#pragma once
// The decimal separator of the system's settings.

namespace acq {

// The separator in force: the one last read from the system, '.' until then.
char DecimalSeparator() noexcept;

// Reads the separator from the system's settings and keeps it: the first
// character of the locale's decimal separator (Linux: the user's locale from
// LC_ALL / LC_NUMERIC / LANG; Windows: LOCALE_SDECIMAL of the system default
// locale). A full stop when none can be had or it is longer than one character.
void ReadDecimalSeparator() noexcept;

// Only what ReadDecimalSeparator would find, without keeping it.
char SystemDecimalSeparator() noexcept;

// For tests.
void SetDecimalSeparator(char separator) noexcept;

}  // namespace acq
