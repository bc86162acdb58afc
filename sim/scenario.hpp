// SPDX-License-Identifier: MIT
#pragma once
// What the simulated oscilloscope is told to do, from the ACQ3091_SIM
// environment variable: ';'-separated key=value settings (see SCENARIOS.md).

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace sim {

inline constexpr int kSamples = 4000;
inline constexpr int kRecords = 8;
inline constexpr int kDefaultAddress = 14;

struct Scenario {
  bool ibdev_fails = false;
  long handshake_failures = 0;  // the first N "S" writes after ibdev fail
  bool handshake_always_fails = false;
  char model = '1';
  std::string channels = "01";  // channel digit of the 1st, 2nd, ... "T"; the last repeats
  std::set<std::pair<int, int>> read_errors;  // (channel K, sample N), each fails once
  std::map<int, std::string> headers;         // exact bytes, by channel K
  std::map<int, std::string> gaps;
  std::map<std::pair<int, int>, std::string> samples;  // (K, N)
  std::map<std::pair<int, int>, std::string> records;  // (K, I), I from 1 to 8
  std::map<int, std::array<std::optional<long>, kRecords>> parameters;
  int address = kDefaultAddress;  // the instrument's primary address on the bus
  long latency_us = 0;
  std::string log_path;
};

// Reads a settings text (nullptr reads as empty). Malformed or unknown
// settings are left out, with one warning each on stderr per process.
Scenario ParseScenario(const char* text);

// The log's path alone, as ParseScenario reads it (the last "log=" counts),
// without warnings.
std::string LogPath(const char* text);

}  // namespace sim
