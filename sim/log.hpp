// SPDX-License-Identifier: MIT
#pragma once
// The simulators' call log: one line per call, appended and closed at once, so
// that a process that stops abruptly still leaves every finished call in it.

#include <cstddef>
#include <string>

namespace sim {

// Bytes as capital hexadecimal digits, two per byte.
std::string Hex(const char* bytes, std::size_t size);

// Appends `line` and a line end to the file at `path`.
void AppendLogLine(const std::string& path, const std::string& line);

}  // namespace sim
