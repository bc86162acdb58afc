// SPDX-License-Identifier: MIT
#pragma once
// A Prologix-compatible GPIB controller (Prologix GPIB-USB, GPIB-ETHERNET,
// AR488) at the other end of a line, spoken to in its "++" language: a line
// that starts with "++" is a command to the controller, any other line is
// written to the addressed instrument.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "gpib/byte_port.hpp"
#include "gpib/gpib_bus.hpp"

namespace acq {

// The bytes of a data line: CR, LF, ESC and "+" each preceded by ESC, then
// the LF that ends the line.
std::string ControllerDataLine(std::string_view bytes);

struct DeviceAddress {
  int primary = 0;
  int secondary = 0;  // 0 for none, else 96..126
  bool eoi = true;    // EOI with the last byte written
};

class PrologixController {
 public:
  // `times`: how long ++ver may take to be answered once the port is open,
  // and how long the controller itself waits for the instrument's next byte
  // in a read.
  explicit PrologixController(std::unique_ptr<BytePort> port, const ControllerTimes& times = {});

  // Waits for the answer to ++ver (asked again each second while nothing
  // comes), then makes it the controller in charge of `device`, with reads
  // that end at EOI and nothing added to what is written or read, and waits
  // for its answer to ++addr so that nothing of this exchange is left over.
  PortResult Configure(const DeviceAddress& device, Deadline deadline);

  // Writes `bytes` to the instrument.
  PortResult WriteData(std::string_view bytes, Deadline deadline);

  // A command without an answer ("++loc", "++trg").
  PortResult Command(std::string_view command, Deadline deadline);

  // Device clear ("++clr"): what the instrument had sent and the program had
  // not read is dropped.
  PortResult Clear(Deadline deadline);

  // A command with a one-line answer ("++spoll"), without its CR LF.
  PortResult Query(std::string_view command, std::string& answer, Deadline deadline);

  // Gives `size` bytes of what the instrument sends: from what has arrived
  // and, when that runs short and no read is under way, from a new
  // "++read eoi". A read is under way from its ++read until the program
  // writes, clears or asks something, or until nothing has come for longer
  // than the controller's own wait. kTimedOut, with the bytes there were,
  // when the deadline comes first.
  PortResult ReadData(char* buffer, std::size_t size, Deadline deadline);

  // How many "++read" commands went out since the port was opened.
  long ReadCommands() const { return read_commands_; }

 private:
  PortResult Send(const std::string& line, Deadline deadline);
  // One line of the controller's, without its line end.
  PortResult ReadLine(std::string& line, Deadline deadline);
  // Waits for more bytes into `arrived_`.
  PortResult Receive(Deadline deadline);
  std::size_t Pending() const { return arrived_.size() - used_; }
  void ForgetPending();

  std::unique_ptr<BytePort> port_;
  ControllerTimes times_;
  std::string arrived_;   // bytes received, from `used_` on not yet given out
  std::size_t used_ = 0;
  bool read_under_way_ = false;
  Clock::time_point last_arrival_;  // of the read under way's last bytes, or of its ++read
  long read_commands_ = 0;
};

}  // namespace acq
