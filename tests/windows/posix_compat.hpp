// SPDX-License-Identifier: MIT
#pragma once
// The few POSIX calls that the shared tests use, for their Windows build:
// environment variables, scratch folders and a mkdir that takes a mode.

#if defined(_WIN32)

#include <direct.h>
#include <process.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

// Named by a table of the errno mapping test, which the Windows build leaves
// out (Windows error codes are mapped there instead); the value is Linux's.
#ifndef EDQUOT
#define EDQUOT 122
#endif

// The C runtime's copy and the process's own block both change, so the
// driver library and child processes see the value too.
inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) {
    return 0;
  }
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

inline int mkdir(const char* path, int /*mode*/) { return _mkdir(path); }

// Replaces the trailing XXXXXX and creates the folder; the template on
// success, nullptr otherwise.
inline char* mkdtemp(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  auto seed = static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<unsigned long long>(_getpid()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = length - 6; i < length; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      pattern[i] = kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    if (_mkdir(pattern) == 0) {
      return pattern;
    }
    if (errno != EEXIST) {
      return nullptr;
    }
  }
  return nullptr;
}

#endif  // _WIN32
