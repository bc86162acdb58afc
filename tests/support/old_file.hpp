// SPDX-License-Identifier: MIT
#pragma once
// A file that is there before a transfer writes to its name, and what a
// failure leaves of it: its old bytes, unchanged, when the transfer ends
// before it has a line to write; else the whole lines written, nothing of the
// old bytes and nothing after the last CR LF.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_lines.hpp"

namespace acq::test {

// Not a whole number of lines, so that no count of lines passes for it.
inline const std::string kOldBytes = "old contents\r\nof the file, without a line end";

// In a table's column of lines the file keeps: the old bytes are kept.
inline constexpr std::size_t kOldBytesKept = static_cast<std::size_t>(-2);

inline void WriteOldFile(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary) << kOldBytes;
}

// `bytes` is what the file holds after a transfer to a file that held
// kOldBytes; `lines` the lines it keeps, or kOldBytesKept.
inline void ExpectOldBytesOrWholeLines(const std::string& bytes, std::size_t lines) {
  if (lines == kOldBytesKept) {
    EXPECT_TRUE(bytes == kOldBytes) << "the old file is changed: " << bytes.size() << " bytes";
    return;
  }
  EXPECT_EQ(SplitLines(bytes).size(), lines);
  EXPECT_EQ(bytes.find("old contents"), std::string::npos) << "old bytes are left";
  if (!bytes.empty()) {
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "only whole lines are kept";
  }
}

}  // namespace acq::test
