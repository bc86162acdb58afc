// SPDX-License-Identifier: MIT
#include "common/long_path.hpp"

#if defined(_WIN32)

#include <windows.h>

#include <string_view>

namespace acq {
namespace {

// The full path the system makes of `path` (the current folder before a
// relative one, "." and ".." resolved, "/" turned into "\"); empty when
// it cannot.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD size = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) {
      return std::wstring();
    }
    if (size < full.size()) {
      full.resize(size);
      return full;
    }
    full.resize(size);  // the size asked for, its zero included
  }
  return std::wstring();
}

}  // namespace

std::wstring SystemPath(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  const std::wstring full = FullPath(given);
  constexpr std::wstring_view kPrefixed = L"\\\\?\\";
  constexpr std::wstring_view kDevice = L"\\\\.\\";
  constexpr std::wstring_view kShare = L"\\\\";
  const std::wstring_view view = full;
  if (full.size() < MAX_PATH || view.substr(0, 4) == kPrefixed || view.substr(0, 4) == kDevice) {
    return given;
  }
  if (view.substr(0, 2) == kShare) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return std::wstring(kPrefixed) + full;
}

}  // namespace acq

#endif
