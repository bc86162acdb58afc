// SPDX-License-Identifier: MIT
#pragma once
// A moment as local date and time text.

#include <ctime>
#include <string>

namespace acq {

// ISO 8601 local date and time with the offset from UTC:
// "2026-12-16T18:05:03+01:00".
std::string IsoLocalTime(std::time_t moment);

}  // namespace acq
