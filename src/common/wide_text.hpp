// SPDX-License-Identifier: MIT
#pragma once
// Windows: texts between a single-byte code page and UTF-16, for the calls
// that take names in UTF-16 while the program's own texts stay single bytes.

#if defined(_WIN32)

#include <string>
#include <string_view>

namespace acq {

// The code page the program's texts are compiled in, that of a French Windows.
inline constexpr unsigned kProgramCodePage = 1252;

// `text` read in `code_page` (CP_ACP, 0, for the user's ANSI code page).
std::wstring WideFromCodePage(std::string_view text, unsigned code_page);
// `text` written in `code_page`; a character it lacks becomes what the
// system's conversion gives (a look-alike or "?"), as the ANSI calls do.
std::string CodePageFromWide(std::wstring_view text, unsigned code_page);

}  // namespace acq

#endif
