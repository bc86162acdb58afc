// SPDX-License-Identifier: MIT
#include "common/wide_text.hpp"

#if defined(_WIN32)

#include <windows.h>

namespace acq {

// Converts in two calls: the first, without an output buffer, returns the length needed, and the
// second fills a string of exactly that size. Empty text returns early because the system calls
// refuse a zero length. Lengths are explicit, so no terminating zero is counted.
std::wstring WideFromCodePage(std::string_view text, unsigned code_page) {
  if (text.empty()) {
    return std::wstring();
  }
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string CodePageFromWide(std::wstring_view text, unsigned code_page) {
  if (text.empty()) {
    return std::string();
  }
  const int size = static_cast<int>(text.size());
  // The last two nulls ask for the system's default character and no report of its use.
  const int length = WideCharToMultiByte(code_page, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace acq

#endif
