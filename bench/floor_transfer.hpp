// SPDX-License-Identifier: MIT
#pragma once
// The least that a two-channel transfer can cost on this machine: the driver
// library loaded by its file name, the same driver calls in the same order,
// and the file's bytes, known beforehand, written in one go. Nothing of the
// program runs in it, so that the benchmark can set the whole transfer
// against it.

#include <string>

namespace floor_transfer {

// Creates `path`, makes the driver calls of a two-channel transfer (open and
// clear, the handshake, for each channel the "T", its header, 4000 samples,
// the gap and 8 records, then clear and offline), writes `bytes` and closes
// the file. False when the library, a symbol or the file is missing, or when
// a call the program tests fails.
bool Run(const std::string& path, const std::string& bytes);

}  // namespace floor_transfer
