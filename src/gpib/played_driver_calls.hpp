// SPDX-License-Identifier: MIT
#pragma once
// What the buses that play the driver's calls themselves (a controller, a
// gateway) share with the driver: its status bits, its error codes, the one
// descriptor they give, and how ibdev's arguments are checked and its
// timeout code read.

#include <chrono>
#include <cstdint>
#include <optional>

namespace acq::played {

inline constexpr std::int32_t kTmo = 0x4000;
inline constexpr std::int32_t kCmpl = 0x0100;
inline constexpr std::int32_t kEdvr = 0;
inline constexpr std::int32_t kEnol = 2;
inline constexpr std::int32_t kEarg = 4;
inline constexpr std::int32_t kEabo = 6;
inline constexpr std::int32_t kEneb = 7;
inline constexpr std::int32_t kEcap = 11;
inline constexpr int kDescriptor = 1;
inline constexpr int kLowestSecondary = 0x60;
inline constexpr int kHighestSecondary = 0x7E;

// The driver's timeout codes 0 (none) to 17 (1000 s), in microseconds.
inline constexpr long long kTimeoutMicros[] = {
    0,      10,      30,       100,       300,       1000,       3000,        10000,       30000,
    100000, 300000,  1000000,  3000000,   10000000,  30000000,   100000000,   300000000,   1000000000};
inline constexpr int kHighestTimeoutCode = 17;

// ibdev's address and timeout code as the driver takes them: a primary
// address 0 to 30, no secondary address or one from 0x60 to 0x7E, a
// timeout code 0 to 17.
inline bool IbdevArgumentsTaken(int pad, int sad, int tmo) {
  return pad >= 0 && pad <= 30 &&
         (sad == 0 || (sad >= kLowestSecondary && sad <= kHighestSecondary)) && tmo >= 0 &&
         tmo <= kHighestTimeoutCode;
}

// What ibdev refuses before it opens anything, as the driver does: a board
// other than 0 (ENEB), an address or timeout code out of range (EARG), an
// end-of-string setting (ECAP: reads end at the end signal only); nullopt
// when ibdev may go on.
inline std::optional<std::int32_t> IbdevRefusal(int board, int pad, int sad, int tmo, int eos) {
  if (board != 0) return kEneb;
  if (!IbdevArgumentsTaken(pad, sad, tmo)) return kEarg;
  if (eos != 0) return kEcap;
  return std::nullopt;
}

// How long one call may last for the timeout code `tmo` (0: no bound),
// shortened to `call_limit` when that is set and shorter.
inline std::chrono::microseconds CallTimeout(int tmo, std::chrono::milliseconds call_limit) {
  std::chrono::microseconds timeout(kTimeoutMicros[tmo]);
  if (call_limit.count() > 0 && (timeout.count() == 0 || call_limit < timeout)) {
    timeout = call_limit;
  }
  return timeout;
}

}  // namespace acq::played
