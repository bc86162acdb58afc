// SPDX-License-Identifier: MIT
#pragma once
// The runner's --svg FICHIER.svg: the picture of the file after a completed
// transfer.

#include <filesystem>

namespace acq {

// Takes "--svg FICHIER.svg" out of argv (argc shrinks), so that the other
// options are read as before; `svg` is then the value, as argv held it
// (the caller knows the argument by where it is kept). The values of the
// options that take one, and everything after "--", are left alone. False
// when --svg has no value.
bool TakeSvgOption(int& argc, char** argv, const char*& svg);

// After a completed transfer: writes the picture of `data_file` at `svg`.
// 0, or 1 with its message on standard error when it cannot be written.
int WriteTransferPicture(const std::filesystem::path& data_file, const std::filesystem::path& svg);

}  // namespace acq
