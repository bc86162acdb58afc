// SPDX-License-Identifier: MIT
#pragma once
// Windows: a path in the form the system's UTF-16 file calls take at any
// length. A full path of MAX_PATH characters or more is given with the
// "\\?\" prefix ("\\?\UNC\" for a share), which lifts that limit on every
// Windows without the system's long-path setting or the program's
// manifest; shorter paths go as they are, so the system reads them (and
// refuses them) as it always has.

#if defined(_WIN32)

#include <filesystem>
#include <string>

namespace acq {

std::wstring SystemPath(const std::filesystem::path& path);

}  // namespace acq

#endif
