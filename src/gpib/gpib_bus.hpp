// SPDX-License-Identifier: MIT
#pragma once
// The bus a transfer talks to the oscilloscope on, whichever way it is
// reached: the driver library's calls, and the status of the last one.
// OpenBus picks the way from the bus setting; the transfer owns the bus for
// its whole run.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpib/bus_setting.hpp"

namespace acq {

inline constexpr std::int32_t ERR = 0x8000;

// The status word, error code and byte count of the last call.
struct BusStatus {
  std::int32_t status = 0;
  std::int32_t error = 0;
  std::int32_t count = 0;
};

// How long a controller waits: for the answer to ++ver after its port opens
// (an AR488 on an Arduino restarts when its serial port is opened and hears
// nothing for a second or two), and, within a read, for the instrument's next
// byte (++read_tmo_ms; 3000 is the most every controller takes). A call
// lasts at most what ibdev's timeout code says, or `call_limit` when that is
// set and shorter.
struct ControllerTimes {
  std::chrono::milliseconds answer_bound{5000};
  std::chrono::milliseconds read_timeout{3000};
  std::chrono::milliseconds call_limit{0};  // 0: none beyond the timeout code
};

// The driver's calls that a transfer makes, as the driver declares them
// (descriptor first, status in Status()).
class GpibBus {
 public:
  virtual ~GpibBus() = default;
  GpibBus() = default;
  GpibBus(const GpibBus&) = delete;
  GpibBus& operator=(const GpibBus&) = delete;

  virtual int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) = 0;
  virtual int Ibclr(int ud) = 0;
  virtual int Ibonl(int ud, int online) = 0;
  virtual int Ibrd(int ud, void* buffer, std::size_t count) = 0;
  virtual int Ibwrt(int ud, const void* buffer, std::size_t count) = 0;
  virtual BusStatus Status() const = 0;

  // Ibwrt of `command`, then Ibrd of `count` bytes into `buffer` (which may
  // hold the command): the two calls one after the other, the status the
  // read's. A bus whose answers come back a network's round trip later (a
  // gateway) sends the read's request with the write's and waits once; each
  // call still ends as it would alone.
  virtual int WriteThenRead(int ud, const void* command, std::size_t command_count, void* buffer,
                            std::size_t count) {
    Ibwrt(ud, command, command_count);
    return Ibrd(ud, buffer, count);
  }
  // Ibclr, then Ibonl(ud, 0), likewise: a gateway sends both with one wait.
  virtual int ClearThenOffline(int ud) {
    Ibclr(ud);
    return Ibonl(ud, 0);
  }

  // What a fatal failure gives back before the program ends: the driver
  // library's reference, which an ordinary end of the bus keeps for the next
  // transfer, or the controller's port.
  virtual void ReleaseAtFailure() = 0;
};

// Opens the bus that `setting` names. A driver library that cannot be bound
// is a fatal failure.
std::unique_ptr<GpibBus> OpenBus(const BusChoice& setting, const ControllerTimes& times = {});

}  // namespace acq
