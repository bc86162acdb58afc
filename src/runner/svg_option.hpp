// SPDX-License-Identifier: MIT
#pragma once
// The runner's --svg FICHIER.svg: the picture of the file after a completed
// transfer.

#include <optional>
#include <string>

namespace acq {

// Takes "--svg FICHIER.svg" out of argv (argc shrinks), so that the other
// options are read as before. The values of the options that take one, and
// everything after "--", are left alone. False when --svg has no value.
bool TakeSvgOption(int& argc, char** argv, std::optional<std::string>& svg);

// After a completed transfer: writes the picture of `data_file` at `svg`.
// 0, or 1 with its message on standard error when it cannot be written.
int WriteTransferPicture(const std::string& data_file, const std::string& svg);

}  // namespace acq
