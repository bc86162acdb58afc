// SPDX-License-Identifier: MIT
#pragma once
// The lines of an acquisition file's bytes, each without its CR LF; a last
// line missing its CR LF is marked so that a comparison shows it.

#include <string>
#include <vector>

namespace acq::test {

inline std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace acq::test
