// SPDX-License-Identifier: MIT
#pragma once
// Which way the program reaches the bus: the platform's driver library, or a
// Prologix-compatible controller (Prologix GPIB-USB or GPIB-ETHERNET, AR488)
// on a serial port or a TCP connection. The setting is one text:
//   driver
//   prologix:serial:DEVICE[:BAUD]     /dev/ttyUSB0, COM3; 115200 baud unless given
//   prologix:tcp:HOST[:PORT]          port 1234 unless given; [::1]:1234 for IPv6
//   vxi11:HOST[:DEVICE]               a VXI-11 LAN-GPIB gateway; [fe80::5]:hpib,7 for
//                                     IPv6; DEVICE is the gateway's name for the
//                                     instrument, gpib0,ADDRESS unless given
// BAUD is a whole number from 1 to 4000000, PORT from 1 to 65535, both in
// decimal digits alone; DEVICE and HOST hold no blank and no control
// character. Nothing else may come before, between or after the parts.

#include <optional>
#include <string>
#include <string_view>

#include "common/errors.hpp"
#include "common/settings_file.hpp"

namespace acq {

inline constexpr long kDefaultBaud = 115200;
inline constexpr long kHighestBaud = 4000000;
inline constexpr int kDefaultTcpPort = 1234;
inline constexpr const char* kBusVariable = "ACQ3091_BUS";

struct BusChoice {
  enum class Kind { kDriver, kSerial, kTcp, kVxi11 };
  Kind kind = Kind::kDriver;
  std::string device;  // the serial device, or the host
  long baud = kDefaultBaud;
  int port = kDefaultTcpPort;
  std::string gateway_device;  // VXI-11: the gateway's device name; "" for gpib0,ADDRESS
  bool operator==(const BusChoice&) const = default;
};

// nullopt when the text is not one of the forms. The last colon of a
// serial setting starts its baud rate: a device whose name holds colons
// (/dev/serial/by-path/...) is given with its baud rate.
std::optional<BusChoice> ParseBusChoice(std::string_view text);

// A setting's text and where it was found, for the message that refuses it.
struct BusSetting {
  std::string text;
  std::string origin;  // "--bus", "ACQ3091_BUS", the settings file's line
                       // (SettingsPlace), or "" for the default
};

// The setting in force: `option` (the runner's --bus), else ACQ3091_BUS
// (when not empty), else the bus= line of the first settings file that has
// one (SettingsFilePaths), else "driver".
BusSetting FindBusSetting(const std::optional<std::string>& option = std::nullopt);

// A bus setting that is not one of the forms.
class BadBusSetting : public Exception {
 public:
  explicit BadBusSetting(const BusSetting& setting);
};

// The setting in force, read; throws BadBusSetting when it is malformed.
BusChoice ChosenBus(const std::optional<std::string>& option = std::nullopt);

}  // namespace acq
