// SPDX-License-Identifier: MIT
#include "scenario.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace sim {
namespace {

// Empty parts are kept: "a,,b" gives three, and an empty text gives one empty part, so the result
// has at least one element and Apply may take path[0] unchecked. The parts are views and live no
// longer than `text`.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

// A whole decimal integer, optional sign, nothing around it.
bool ParseLong(std::string_view text, long& value) {
  // Twenty characters are enough for the longest 64-bit value, nineteen digits and a sign.
  if (text.empty() || text.size() > 20) {
    return false;
  }
  // strtol needs a terminating null, which a view into a longer text doesn't have.
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  value = std::strtol(copy.c_str(), &end, 10);
  // errno shows overflow, the end check refuses "12x", and the test of the first character refuses
  // the leading blanks that strtol would skip.
  return errno == 0 && end == copy.c_str() + copy.size() &&
         (copy[0] == '-' || copy[0] == '+' || (copy[0] >= '0' && copy[0] <= '9'));
}

// Unlike ParseLong, which may write `value` even when it fails, this sets `index` only on success.
bool ParseIndex(std::string_view text, int low, int high, int& index) {
  long value = 0;
  if (!ParseLong(text, value) || value < low || value > high) {
    return false;
  }
  index = static_cast<int>(value);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes either case: "1b0A" gives the bytes 0x1B and 0x0A. An empty text is valid and gives no
// bytes. After a failure `bytes` may hold the pairs before the bad one, so callers must not use
// it.
bool ParseHex(std::string_view text, std::string& bytes) {
  if (text.size() % 2 != 0) {
    return false;
  }
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

constexpr int kMaxChannel = 1000000;

// One setting; false when it is malformed or unknown.
bool Apply(Scenario& scenario, std::string_view key, std::string_view value) {
  // The number of parts decides the kind of key: "model" is for the whole scenario, "header.2" for
  // channel 2, and "sample.2.10" for sample 10 of channel 2.
  const std::vector<std::string_view> path = Split(key, '.');
  const std::string_view name = path[0];
  if (path.size() == 1) {
    if (name == "ibdev") {
      if (value != "fail" && value != "ok") return false;
      scenario.ibdev_fails = value == "fail";
      return true;
    }
    if (name == "handshake_fail") {
      if (value == "always") {
        scenario.handshake_always_fails = true;
        return true;
      }
      long count = 0;
      if (!ParseLong(value, count) || count < 0) return false;
      // A count after an earlier "always" must switch that off, so that the later setting wins.
      scenario.handshake_always_fails = false;
      scenario.handshake_failures = count;
      return true;
    }
    if (name == "model") {
      if (value.size() != 1) return false;
      scenario.model = value[0];
      return true;
    }
    if (name == "channels") {
      if (value.empty()) return false;
      scenario.channels = std::string(value);
      return true;
    }
    if (name == "read_error") {
      const std::vector<std::string_view> parts = Split(value, ':');
      int channel = 0;
      int sample = 0;
      if (parts.size() != 2 || !ParseIndex(parts[0], 1, kMaxChannel, channel) ||
          !ParseIndex(parts[1], 1, kSamples, sample)) {
        return false;
      }
      // Inserted and not assigned, so several read_error settings add up.
      scenario.read_errors.insert({channel, sample});
      return true;
    }
    if (name == "address") {
      long address = 0;
      if (!ParseLong(value, address) || address < 0 || address > 30) return false;
      scenario.address = static_cast<int>(address);
      return true;
    }
    if (name == "latency_us") {
      long micros = 0;
      if (!ParseLong(value, micros) || micros < 0) return false;
      scenario.latency_us = micros;
      return true;
    }
    if (name == "log") {
      scenario.log_path = std::string(value);
      return true;
    }
    return false;
  }

  int channel = 0;
  if (!ParseIndex(path[1], 1, kMaxChannel, channel)) {
    return false;
  }
  std::string bytes;
  if (path.size() == 2) {
    if (name == "header" || name == "gap") {
      // Parsed into a local string first, so malformed digits leave the scenario as it was.
      if (!ParseHex(value, bytes)) return false;
      (name == "header" ? scenario.headers : scenario.gaps)[channel] = bytes;
      return true;
    }
    if (name == "params") {
      const std::vector<std::string_view> texts = Split(value, ',');
      if (texts.size() > kRecords) return false;
      std::array<std::optional<long>, kRecords> values{};
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // The position still counts: "params.1=5,,7" sets the first and third values and leaves
        // the second unset, like those after the end of a short list.
        if (texts[i].empty()) continue;  // keeps the default value
        long number = 0;
        // Five characters at most once written: -9999 to 99999.
        if (!ParseLong(texts[i], number) || number < -9999 || number > 99999) return false;
        values[i] = number;
      }
      // Stored only once every number has passed; one bad number rejects the whole list.
      scenario.parameters[channel] = values;
      return true;
    }
    return false;
  }
  if (path.size() == 3 && (name == "sample" || name == "param")) {
    int index = 0;
    // Both indexes count from 1, and the upper limit depends on which of the two names it is.
    if (!ParseIndex(path[2], 1, name == "sample" ? kSamples : kRecords, index) ||
        !ParseHex(value, bytes)) {
      return false;
    }
    (name == "sample" ? scenario.samples : scenario.records)[{channel, index}] = bytes;
    return true;
  }
  return false;
}

void WarnOnce(std::string_view setting) {
  // Static, so a setting is reported once per process however often a scenario is parsed. It holds
  // copies, because the views end with the parsed text.
  static std::set<std::string> warned;
  if (warned.insert(std::string(setting)).second) {
    std::fprintf(stderr, "acq3091 sim: setting ignored: '%.*s'\n", static_cast<int>(setting.size()),
                 setting.data());
  }
}

}  // namespace

// A null text gives the default scenario. Settings are applied from left to right, so a later one
// can replace an earlier one, and a bad one is reported and skipped while the others still count.
Scenario ParseScenario(const char* text) {
  Scenario scenario;
  if (text == nullptr) {
    return scenario;
  }
  for (std::string_view setting : Split(text, ';')) {
    if (setting.empty()) {
      continue;
    }
    // The first "=" divides key and value, so a value may contain more of them; a ";" can't be
    // part of a value.
    const std::size_t eq = setting.find('=');
    if (eq == std::string_view::npos ||
        !Apply(scenario, setting.substr(0, eq), setting.substr(eq + 1))) {
      WarnOnce(setting);
    }
  }
  return scenario;
}

// Looks for the log setting alone and gives no warnings about the others. As in ParseScenario the
// last one wins, and the result is empty when there is none.
std::string LogPath(const char* text) {
  std::string path;
  if (text == nullptr) {
    return path;
  }
  for (std::string_view setting : Split(text, ';')) {
    if (setting.substr(0, 4) == "log=") {
      path = setting.substr(4);
    }
  }
  return path;
}

}  // namespace sim
