// SPDX-License-Identifier: MIT
#pragma once
// The benchmarks' clocks, in seconds.

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

// CPU time of this thread, user and system: the file's writes are counted,
// the time the machine gives to other work is not.
inline double ThreadSeconds() {
#ifdef _WIN32
  FILETIME created, ended, system, user;
  GetThreadTimes(GetCurrentThread(), &created, &ended, &system, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return 1e-7 * static_cast<double>(ticks(system) + ticks(user));  // 100 ns ticks
#else
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
#endif
}

inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace
