// SPDX-License-Identifier: MIT
#pragma once
// Input/output errors of the acquisition file.

#include <string>

namespace acq {

// The message for an error code of the file's own table: 2, 3, 4, 5, 100,
// 101, 106 have their texts, any other gives "Erreur E/S <code>".
std::string InOutErrorMessage(int code);

// Maps a platform error (errno on Linux, GetLastError on Windows) onto the
// table's codes. `creating` tells a failure to create the file from a write.
// On Linux, 0 for an errno the table has no text for; the message then shows
// the errno itself ("Erreur E/S <errno>").
int InOutErrorCode(int platform_error, bool creating) noexcept;

// Throws FileError for a platform error.
[[noreturn]] void RaiseInOutError(int platform_error, bool creating);

// Throws the FileError of a file that another writer holds: on every
// platform the code of Windows' sharing violation, 32, "Erreur E/S 32".
[[noreturn]] void RaiseFileInUse();

}  // namespace acq
