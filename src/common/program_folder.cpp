// SPDX-License-Identifier: MIT
#include "common/program_folder.hpp"

#if defined(_WIN32)

#include <windows.h>

namespace acq {

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) {
      return std::wstring();
    }
    // On success the size leaves out the final zero, so it is below the buffer's; an equal size
    // means the path was cut.
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    // Bounds the doubling, so the loop ends.
    if (path.size() >= 32768) {
      return std::wstring();
    }
    path.resize(path.size() * 2);  // cut short: a longer buffer
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace acq

#endif
