// SPDX-License-Identifier: MIT
#include "log.hpp"

#include <cstdio>

namespace sim {

std::string Hex(const char* bytes, std::size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // Unsigned, so that a byte from 0x80 up shifts to an index of 8 to 15 and not to a negative
    // one.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

void AppendLogLine(const std::string& path, const std::string& line) {
  // A file that can't be opened drops the line, and the caller isn't told.
  if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fclose(file);
  }
}

}  // namespace sim
