// SPDX-License-Identifier: MIT
#pragma once
// A simulated VXI-11 LAN-GPIB gateway in front of the simulated oscilloscope:
// the core channel's procedures on one link to the instrument at address 14,
// each call's arguments in and its results out, in XDR.

#include <cstdint>
#include <string>

#include "../instrument.hpp"
#include "../scenario.hpp"

namespace sim {

// The faults a gateway can play, from the command line.
struct GatewayFaults {
  long link_error = 0;      // create_link answers this error code
  long read_chunk = 0;      // a device_read gives at most this many bytes
  long abort_after = -1;    // device_read answers "abort" (23) once this many bytes went out
  bool bad_padding = false; // the read data's padding left out
  // How long a read waits for a silent instrument at most, whatever the
  // call's io_timeout asks (the tests' short waits).
  long longest_wait_ms = 30000;
};

class Gateway {
 public:
  explicit Gateway(const GatewayFaults& faults) : faults_(faults) {}

  // A new session (one connection to the core channel): a fresh instrument.
  void Open(const Scenario& scenario);
  void Log(const std::string& line) const;

  // One call: the procedure's results, or false for a procedure the gateway
  // does not have. `data_sent` counts the instrument's bytes given out.
  bool Execute(std::uint32_t procedure, const std::string& arguments, std::string& results);

  long DataSent() const { return data_sent_; }

 private:
  std::string CreateLink(const std::string& arguments);
  std::string Write(const std::string& arguments);
  std::string Read(const std::string& arguments);
  std::string Generic(std::uint32_t procedure, const std::string& arguments);

  GatewayFaults faults_;
  Instrument instrument_;
  bool linked_ = false;
  bool stalled_ = false;   // the instrument stopped talking until a device clear
  bool aborting_ = false;  // reads answer "abort" until a device clear
  long data_sent_ = 0;
};

// XDR, the few pieces the gateway needs.
std::uint32_t Word(const std::string& bytes, std::size_t at);
void PutWord(std::string& bytes, std::uint32_t value);

}  // namespace sim
