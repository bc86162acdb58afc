// SPDX-License-Identifier: MIT
#pragma once
// The line to a GPIB controller: a serial port (raw, 8N1, no flow control) or
// a TCP connection, every wait on it bounded by a deadline.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "gpib/bus_setting.hpp"

namespace acq {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// `after` from now; a zero or negative duration means no limit.
inline Deadline DeadlineAfter(std::chrono::milliseconds after) {
  return after.count() > 0 ? Clock::now() + after : Deadline::max();
}

struct PortResult {
  enum class Status { kDone, kTimedOut, kFailed };
  Status status = Status::kDone;
  std::size_t bytes = 0;  // bytes moved
  int system_error = 0;   // kFailed: errno, or GetLastError / WSAGetLastError on Windows
};

class BytePort {
 public:
  virtual ~BytePort() = default;  // closes the port
  // Writes all of `data`; stops early at the deadline or at a failure.
  virtual PortResult Write(const char* data, std::size_t size, Deadline deadline) = 0;
  // Waits until the deadline for at least one byte, then gives what has
  // arrived, up to `size`. The other end's closing the line is a failure.
  virtual PortResult Read(char* buffer, std::size_t size, Deadline deadline) = 0;
  // Drops whatever has arrived and has not been read.
  virtual void DropInput() = 0;
};

// Each platform's: opens the serial port, or connects to the host within the
// deadline. nullptr on failure, with the system's error number.
std::unique_ptr<BytePort> OpenSerialPort(const BusChoice& bus, int& system_error);
std::unique_ptr<BytePort> OpenTcpPort(const BusChoice& bus, Deadline deadline, int& system_error);

// The port that `bus` names.
inline std::unique_ptr<BytePort> OpenBytePort(const BusChoice& bus, Deadline deadline,
                                              int& system_error) {
  system_error = 0;
  return bus.kind == BusChoice::Kind::kTcp ? OpenTcpPort(bus, deadline, system_error)
                                           : OpenSerialPort(bus, system_error);
}

// The system's error numbers for a wait that ran out and for a line that the
// other end closed.
int TimedOutErrorNumber();
int ClosedErrorNumber(const BusChoice& bus);

// Bytes read from a line and given out from `used` on: before more are
// appended, the bytes given out go, all of them when nothing is left, else
// once they are more than half the text (so each byte moves at most once
// or twice).
inline void DropGivenOut(std::string& arrived, std::size_t& used) {
  if (used == arrived.size()) {
    arrived.clear();
    used = 0;
  } else if (used > arrived.size() / 2) {
    arrived.erase(0, used);
    used = 0;
  }
}

}  // namespace acq
