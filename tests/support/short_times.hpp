// SPDX-License-Identifier: MIT
#pragma once
// Waits short enough for a test: the transfer's bounds, each a fraction of
// the program's, for the tests whose point is what happens at a bound and
// not how long it is. One test per bound keeps the program's own.

#include <chrono>

#include "acquisition/transfer_command.hpp"
#include "acquisition/transfer_times.hpp"

namespace acq::test {

inline TransferTimes ShortTimes() {
  using std::chrono::milliseconds;
  TransferTimes times;
  times.handshake_limit = milliseconds(300);
  times.controller.answer_bound = milliseconds(1500);
  times.controller.call_limit = milliseconds(2000);
  return times;
}

}  // namespace acq::test
