#pragma once
// Which way the program reaches the bus: the platform's driver library, or a
// Prologix-compatible controller (Prologix GPIB-USB or GPIB-ETHERNET, AR488)
// on a serial port or a TCP connection. The setting is one text:
//   driver
//   prologix:serial:DEVICE[:BAUD]     /dev/ttyUSB0, COM3; 115200 baud unless given
//   prologix:tcp:HOST[:PORT]          port 1234 unless given; [::1]:1234 for IPv6

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.hpp"

namespace acq {

inline constexpr long kDefaultBaud = 115200;
inline constexpr int kDefaultTcpPort = 1234;
inline constexpr const char* kBusVariable = "ACQ3091_BUS";

struct BusChoice {
  enum class Kind { kDriver, kSerial, kTcp };
  Kind kind = Kind::kDriver;
  std::string device;  // the serial device, or the host
  long baud = kDefaultBaud;
  int port = kDefaultTcpPort;
  bool operator==(const BusChoice&) const = default;
};

// nullopt when the text is not one of the three forms. A serial device may
// hold colons (/dev/serial/by-path/...): only digits after the last one are
// taken for the baud rate.
std::optional<BusChoice> ParseBusChoice(std::string_view text);

// A setting's text and where it was found, for the message that refuses it.
struct BusSetting {
  std::string text;
  std::string origin;  // "--bus", "ACQ3091_BUS", the settings file (Linux: its path;
                       // Windows: its name), or "" for the default
};

// The runner's --bus option; it comes before every other place. nullopt
// takes it away.
void SetBusOption(std::optional<std::string> text);

// The setting in force: the --bus option, else ACQ3091_BUS (when not empty),
// else the settings file's bus= line, else "driver".
BusSetting FindBusSetting();

// Linux: $XDG_CONFIG_HOME/acq3091/acq3091.conf, else ~/.config/acq3091/acq3091.conf;
// Windows: acq3091.ini beside the program. Empty when there is no such place.
std::filesystem::path SettingsFilePath();

// The value of a settings text's bus= line (the last one counts), blanks
// around it taken off. Blank lines, lines starting with # or ; and [section]
// lines are skipped.
std::optional<std::string> BusLineOf(std::string_view settings_text);

// A bus setting that is not one of the three forms.
class BadBusSetting : public Exception {
 public:
  explicit BadBusSetting(const BusSetting& setting);
};

// The setting in force, read; throws BadBusSetting when it is malformed.
BusChoice ChosenBus();

}  // namespace acq
