// SPDX-License-Identifier: MIT
#include "gpib/bus_setting.hpp"

#include <cstdlib>

namespace acq {
namespace {

constexpr std::string_view kDriver = "driver";
constexpr std::string_view kSerialPrefix = "prologix:serial:";
constexpr std::string_view kTcpPrefix = "prologix:tcp:";
constexpr std::string_view kVxi11Prefix = "vxi11:";
constexpr std::string_view kBusKey = "bus";

// A decimal number of digits only, from `low` to `high`.
std::optional<long> Number(std::string_view text, long low, long high) {
  if (text.empty() || text.size() > 9) {
    return std::nullopt;
  }
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// A device or host name: not empty, no blank and no control character (a
// comment after the setting, a pasted line end).
bool IsName(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F) {
      return false;
    }
  }
  return !text.empty();
}

// The last colon, when there is one, starts the baud rate: a device whose
// name holds colons is given with its baud rate.
std::optional<BusChoice> ParseSerial(std::string_view rest) {
  BusChoice choice;
  choice.kind = BusChoice::Kind::kSerial;
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos) {
    const auto baud = Number(rest.substr(colon + 1), 1, kHighestBaud);
    if (!baud) {
      return std::nullopt;
    }
    choice.baud = *baud;
    rest = rest.substr(0, colon);
  }
  if (!IsName(rest)) {
    return std::nullopt;
  }
  choice.device = std::string(rest);
  return choice;
}

// HOST then what follows it ("" or ":..."): an IPv6 address in brackets, or
// the text up to the first colon. False when a bracket is not closed.
bool SplitHost(std::string_view rest, std::string_view& host, std::string_view& after) {
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      return false;
    }
    host = rest.substr(1, close - 1);
    after = rest.substr(close + 1);
  } else {
    const std::size_t colon = rest.find(':');
    host = rest.substr(0, colon);
    after = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
  }
  return true;
}

std::optional<BusChoice> ParseTcp(std::string_view rest) {
  BusChoice choice;
  choice.kind = BusChoice::Kind::kTcp;
  std::string_view host;
  std::string_view after;  // what follows the host: "" or ":PORT"
  if (!SplitHost(rest, host, after)) {
    return std::nullopt;
  }
  if (!IsName(host)) {
    return std::nullopt;
  }
  if (!after.empty()) {
    const auto port = after.front() == ':' ? Number(after.substr(1), 1, 65535) : std::nullopt;
    if (!port) {
      return std::nullopt;
    }
    choice.port = static_cast<int>(*port);
  }
  choice.device = std::string(host);
  return choice;
}

// HOST[:DEVICE]: the host as in a TCP setting (an IPv6 address in
// brackets), then, after one colon, the gateway's device name, which may
// hold commas and colons but no blank.
std::optional<BusChoice> ParseVxi11(std::string_view rest) {
  BusChoice choice;
  choice.kind = BusChoice::Kind::kVxi11;
  std::string_view host;
  std::string_view after;
  if (!SplitHost(rest, host, after)) {
    return std::nullopt;
  }
  if (!IsName(host) || host.find_first_of("[]") != std::string_view::npos) {
    return std::nullopt;
  }
  if (!after.empty()) {
    // No colon in DEVICE: an IPv6 address without brackets is refused
    // rather than read as a host and a device.
    if (after.front() != ':' || !IsName(after.substr(1)) ||
        after.find(':', 1) != std::string_view::npos) {
      return std::nullopt;
    }
    choice.gateway_device = std::string(after.substr(1));
  }
  choice.device = std::string(host);
  return choice;
}

}  // namespace

std::optional<BusChoice> ParseBusChoice(std::string_view text) {
  if (text == kDriver) {
    return BusChoice{};
  }
  if (text.substr(0, kSerialPrefix.size()) == kSerialPrefix) {
    return ParseSerial(text.substr(kSerialPrefix.size()));
  }
  if (text.substr(0, kTcpPrefix.size()) == kTcpPrefix) {
    return ParseTcp(text.substr(kTcpPrefix.size()));
  }
  if (text.substr(0, kVxi11Prefix.size()) == kVxi11Prefix) {
    return ParseVxi11(text.substr(kVxi11Prefix.size()));
  }
  return std::nullopt;
}

BusSetting FindBusSetting(const std::optional<std::string>& option) {
  if (option) {
    return {*option, "--bus"};
  }
  if (const char* variable = std::getenv(kBusVariable); variable != nullptr && variable[0] != '\0') {
    return {variable, kBusVariable};
  }
  if (auto found = FindSetting(kBusKey)) {
    return {found->value.text, SettingsPlace(found->file, found->value.line)};
  }
  return {std::string(kDriver), ""};
}

BadBusSetting::BadBusSetting(const BusSetting& setting)
    : Exception("Réglage du bus incorrect (" + setting.origin + ") : '" + setting.text + "'") {}

BusChoice ChosenBus(const std::optional<std::string>& option) {
  const BusSetting setting = FindBusSetting(option);
  const auto choice = ParseBusChoice(setting.text);
  if (!choice) {
    throw BadBusSetting(setting);
  }
  return *choice;
}

}  // namespace acq
