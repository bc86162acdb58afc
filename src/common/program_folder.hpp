// SPDX-License-Identifier: MIT
#pragma once
// The folder of the running program's file (Windows), where the program looks
// for the driver library first and for its settings file.

#if defined(_WIN32)

#include <string>

namespace acq {

// Empty when it cannot be had.
std::wstring ProgramFolder();

}  // namespace acq

#endif
