// SPDX-License-Identifier: MIT
#pragma once
// The program's settings file, lines KEY=VALUE:
// - a UTF-8 byte-order mark at its start is skipped; after a UTF-16 one
//   (little- or big-endian: what Notepad writes for "Unicode") the text is
//   read as UTF-16 and turned into the program's 8-bit text (UTF-8 on Linux,
//   the ANSI code page on Windows), a broken unit becoming U+FFFD;
// - lines end with LF or CR LF; blanks (spaces, tabs) around a key and
//   around a value are taken off;
// - blank lines, lines starting with # or ; and [section] lines are
//   skipped, as are lines without =;
// - a comment is a whole line: everything after the first = is the value,
//   a # or ; in it too;
// - keys are matched whatever the case of their ASCII letters (bus, Bus and
//   BUS are one key); the last line of a key counts.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace acq {

// The settings files, in the order they are read: a key is taken from the
// first that has it. Linux: $XDG_CONFIG_HOME/acq3091/acq3091.conf (when
// XDG_CONFIG_HOME is an absolute path), else ~/.config/acq3091/acq3091.conf;
// Windows: acq3091.ini beside the program, then
// %APPDATA%\acq3091\acq3091.ini (an installed program's folder is not the
// user's to edit). A place that cannot be named is left out.
std::vector<std::filesystem::path> SettingsFilePaths();

#if !defined(_WIN32)
// One of the user's base folders: $VARIABLE when it holds an absolute path,
// else $HOME/UNDER_HOME; empty when neither can be had.
std::filesystem::path XdgBaseFolder(const char* variable, const char* under_home);
#endif

// A value of the settings text and the line it is on, from 1.
struct SettingsValue {
  std::string text;
  int line = 0;
  bool operator==(const SettingsValue&) const = default;
};

class SettingsText {
 public:
  SettingsText() = default;
  explicit SettingsText(std::string_view bytes);
  // The value of the last line of that key; nullopt when none has it.
  std::optional<SettingsValue> Value(std::string_view key) const;
  // Every KEY=VALUE line, in the file's order, its key in lower case.
  const std::vector<std::pair<std::string, SettingsValue>>& Lines() const { return values_; }

 private:
  std::vector<std::pair<std::string, SettingsValue>> values_;  // keys in lower case
};

// The settings file at `path`; an empty text when there is none.
SettingsText ReadSettingsFile(const std::filesystem::path& path);

// A key's value from the first of the settings files that has it, and that
// file; nullopt when none has it.
struct FoundSetting {
  std::filesystem::path file;
  SettingsValue value;
};
std::optional<FoundSetting> FindSetting(std::string_view key);

// How a message names a line of the settings file: its path (on Windows its
// name alone: its folder may hold what the ANSI code page cannot), then the
// line, "acq3091.ini, ligne 3".
std::string SettingsPlace(const std::filesystem::path& path, int line);

}  // namespace acq
