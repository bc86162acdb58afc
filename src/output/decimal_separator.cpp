// SPDX-License-Identifier: MIT
#include "output/decimal_separator.hpp"

#include <atomic>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace acq {

namespace {
std::atomic<char> current_separator{'.'};
}  // namespace

char DecimalSeparator() noexcept { return current_separator.load(); }

void SetDecimalSeparator(char separator) noexcept { current_separator.store(separator); }

void ReadDecimalSeparator() noexcept { SetDecimalSeparator(SystemDecimalSeparator()); }

#if defined(_WIN32)

char SystemDecimalSeparator() noexcept {
  // Two characters: the separator and its terminating zero. A longer setting
  // makes the call fail.
  char buffer[2] = {0, 0};
  if (GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_SDECIMAL, buffer, 2) == 0) {
    return '.';
  }
  return buffer[0] != '\0' ? buffer[0] : '.';
}

#else

char SystemDecimalSeparator() noexcept {
  // The user's locale as the environment names it (LC_ALL, LC_NUMERIC, LANG),
  // read apart from the process's own locale state.
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    return '.';
  }
  char separator = '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  if (radix != nullptr && std::strlen(radix) == 1) {
    separator = radix[0];
  }
  freelocale(locale);
  return separator;
}

#endif

}  // namespace acq
