// SPDX-License-Identifier: MIT
#pragma once
// The folder of the last file saved, remembered between runs in a small
// state file of the program's own, never in the settings file the user
// writes: Linux $XDG_STATE_HOME/acq3091/acq3091.state (~/.local/state when
// XDG_STATE_HOME is not an absolute path), Windows
// %LOCALAPPDATA%\acq3091\acq3091.state. The file holds one line,
// "dossier=" and the folder in UTF-8.

#include <filesystem>
#include <string_view>

namespace acq::form {

// Empty when there is no such place.
std::filesystem::path StateFilePath();

// The folder remembered, when it still is a folder; empty otherwise (the
// dialog then chooses for itself).
std::filesystem::path LastSaveFolder();

// Remembers the folder of `file`, a full path. A state file that cannot be
// written stays as it was: nothing else depends on it.
void RememberSaveFolder(const std::filesystem::path& file);

// The folder a state file's text names, empty when it names none.
std::filesystem::path FolderOfStateText(std::string_view text);

}  // namespace acq::form
