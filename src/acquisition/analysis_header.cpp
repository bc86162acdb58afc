// SPDX-License-Identifier: MIT
#include "acquisition/analysis_header.hpp"

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"

namespace acq {

// Turns the bus choice and a channel's raw parameters into what the analysis file reports; the two
// functions share no state and work from their arguments alone.
std::string BusDescription(const BusChoice& bus, int board, int address) {
  const std::string at = ", adresse " + std::to_string(address);
  switch (bus.kind) {
    case BusChoice::Kind::kSerial:
      return "prologix:serial:" + bus.device + ":" + std::to_string(bus.baud) + at;
    case BusChoice::Kind::kTcp: {
      // A colon in the host marks an IPv6 address, and the brackets keep its colons apart from the
      // port's: ::1 with port 1234 gives [::1]:1234.
      const bool ipv6 = bus.device.find(':') != std::string::npos;
      return "prologix:tcp:" + (ipv6 ? "[" + bus.device + "]" : bus.device) + ":" +
             std::to_string(bus.port) + at;
    }
    case BusChoice::Kind::kVxi11: {
      const bool ipv6 = bus.device.find(':') != std::string::npos;
      return "vxi11:" + (ipv6 ? "[" + bus.device + "]" : bus.device) +
             (bus.gateway_device.empty() ? "" : ":" + bus.gateway_device) + at;
    }
    case BusChoice::Kind::kDriver:
      break;
  }
  return "driver, carte " + std::to_string(board) + at;
}

AnalysisChannel DescribeChannel(std::int32_t digit, const ParameterBlock& block) {
  AnalysisChannel channel;
  channel.digit = digit;
  channel.block = block;
  // Outside the try block on purpose of order: a vertical scale out of range throws FloatOverflow
  // to the caller, unlike the horizontal one.
  channel.vertical = DeriveScale(block[kVerticalDigit], block[kVerticalPower]);
  try {
    channel.horizontal = DeriveScale(block[kHorizontalDigit], block[kHorizontalPower]);
  } catch (const FloatOverflow&) {
    channel.horizontal.reset();
  }
  return channel;
}

}  // namespace acq
