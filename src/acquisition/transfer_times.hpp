// SPDX-License-Identifier: MIT
#pragma once
// How long a transfer waits, and what a test may see of it. The programs
// take the defaults; the tests shorten the waits.

#include <chrono>
#include <functional>

#include "acquisition/channel_protocol.hpp"
#include "acquisition/transfer_command.hpp"
#include "gpib/gpib_bus.hpp"

namespace acq {

struct TransferTimes {
  std::chrono::milliseconds handshake_limit = kHandshakeLimit;  // "S" written again until then
  ControllerTimes controller;
  // Called with the bus as the transfer lets go of it.
  std::function<void(const GpibBus&)> bus_ending;
};

}  // namespace acq
