#include "gpib/bus_setting.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#if defined(_WIN32)
#include "common/program_folder.hpp"
#endif

namespace acq {
namespace {

constexpr std::string_view kDriver = "driver";
constexpr std::string_view kSerialPrefix = "prologix:serial:";
constexpr std::string_view kTcpPrefix = "prologix:tcp:";
constexpr long kHighestBaud = 4000000;

std::optional<std::string> bus_option;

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

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<BusChoice> ParseSerial(std::string_view rest) {
  BusChoice choice;
  choice.kind = BusChoice::Kind::kSerial;
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos && AllDigits(rest.substr(colon + 1))) {
    const auto baud = Number(rest.substr(colon + 1), 1, kHighestBaud);
    if (!baud) {
      return std::nullopt;
    }
    choice.baud = *baud;
    rest = rest.substr(0, colon);
  }
  if (rest.empty() || rest.back() == ':') {
    return std::nullopt;  // no device, or an empty baud rate
  }
  choice.device = std::string(rest);
  return choice;
}

std::optional<BusChoice> ParseTcp(std::string_view rest) {
  BusChoice choice;
  choice.kind = BusChoice::Kind::kTcp;
  std::string_view host;
  std::string_view after;  // what follows the host: "" or ":PORT"
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    host = rest.substr(1, close - 1);
    after = rest.substr(close + 1);
  } else {
    const std::size_t colon = rest.find(':');
    host = rest.substr(0, colon);
    after = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
  }
  if (host.empty()) {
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

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<std::string> SettingsFileBusLine(const std::filesystem::path& path) {
  if (path.empty()) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return BusLineOf(text);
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
  return std::nullopt;
}

void SetBusOption(std::optional<std::string> text) { bus_option = std::move(text); }

std::filesystem::path SettingsFilePath() {
#if defined(_WIN32)
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) {
    return {};
  }
  return std::filesystem::path(folder) / "acq3091.ini";
#else
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return base / "acq3091" / "acq3091.conf";
#endif
}

std::optional<std::string> BusLineOf(std::string_view settings_text) {
  std::optional<std::string> value;
  while (!settings_text.empty()) {
    const std::size_t end = settings_text.find('\n');
    const std::string_view line = Trimmed(settings_text.substr(0, end));
    settings_text = end == std::string_view::npos ? std::string_view() : settings_text.substr(end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') {
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && Trimmed(line.substr(0, equals)) == "bus") {
      value = std::string(Trimmed(line.substr(equals + 1)));
    }
  }
  return value;
}

BusSetting FindBusSetting() {
  if (bus_option) {
    return {*bus_option, "--bus"};
  }
  if (const char* variable = std::getenv(kBusVariable); variable != nullptr && variable[0] != '\0') {
    return {variable, kBusVariable};
  }
  const std::filesystem::path path = SettingsFilePath();
  if (auto line = SettingsFileBusLine(path)) {
#if defined(_WIN32)
    // Its folder may hold what the ANSI code page cannot: the name alone.
    return {*line, path.filename().string()};
#else
    return {*line, path.string()};
#endif
  }
  return {std::string(kDriver), ""};
}

BadBusSetting::BadBusSetting(const BusSetting& setting)
    : Exception("Réglage du bus incorrect (" + setting.origin + ") : '" + setting.text + "'") {}

BusChoice ChosenBus() {
  const BusSetting setting = FindBusSetting();
  const auto choice = ParseBusChoice(setting.text);
  if (!choice) {
    throw BadBusSetting(setting);
  }
  return *choice;
}

}  // namespace acq
