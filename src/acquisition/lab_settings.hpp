// SPDX-License-Identifier: MIT
#pragma once
// A lab's own settings: what the settings files (common/settings_file.hpp)
// may hold, read and checked in one place for every program. Every key is
// optional; without it the program behaves as it does with no file at all.
//
//   separateur=espace|virgule|point-virgule|tabulation|autre
//   autre=TEXT           the text of the separator "autre" (may be empty)
//   brutes=oui|non       raw data, without conversion
//   deux_voies=oui|non   two channels
//   adresse=N            the oscilloscope's GPIB primary address, 0 to 30 (14)
//   carte=N              the GPIB board's index, 0 to 31 (0); the driver only
//   format=texte|analyse the form of the file
//   apercu=oui|non       the preview after each transfer of the window (oui)
//   bus=...              gpib/bus_setting.hpp
//
// The window starts with the first four; the runner takes them as its
// defaults, its options winning. Keys are matched whatever the case of their
// letters; values are matched as written. Every line of every settings file
// is checked, also one that another file or an option hides: a value that is
// not allowed, and a key that is not one of these, are refused before the
// program touches the file or the bus.

#include <optional>
#include <string>
#include <string_view>

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"
#include "output/file_format.hpp"

namespace acq {

inline constexpr int kHighestBoard = 31;
inline constexpr int kHighestAddress = 30;

// The separator items, as the window's group holds them.
inline constexpr int kSeparatorEspace = 0;
inline constexpr int kSeparatorVirgule = 1;
inline constexpr int kSeparatorAutre = 4;

// The item of a separator's name (espace, virgule, point-virgule, tabulation,
// autre); -1 for any other text.
int SeparatorItemNamed(std::string_view name);

struct LabSettings {
  std::optional<int> separator_item;  // nullopt: the format's own (SeparatorItem)
  std::string special;
  bool raw = false;
  bool two_channels = false;
  InstrumentPlace place;
  FileFormat format = FileFormat::kProgram;
  bool preview = true;

  // The separator to start with: the file's, else a comma for the file for
  // analysis tools and a blank for the program's own.
  int SeparatorItem() const {
    return separator_item.value_or(format == FileFormat::kAnalysis ? kSeparatorVirgule
                                                                   : kSeparatorEspace);
  }
};

// A line of a settings file that the program refuses: its value is not one
// the key allows, or its key is none of the program's. The message names the
// file, the line and the key.
class BadLabSetting : public Exception {
 public:
  using Exception::Exception;
};

// The settings files read and checked; for each key, the first file that has
// it. Throws BadLabSetting for the first line refused, or BadBusSetting
// (gpib/bus_setting.hpp) for a bus= line that is not a bus.
LabSettings ReadLabSettings();

// What the main window starts with: the files' settings, or the window's own
// first state (no setting) when they refuse a line; the first transfer then
// shows why, and touches nothing.
LabSettings WindowStartSettings();

// The runner's --bus, --board and --address: they come before every other
// place. The windows have none.
struct PlaceOptions {
  std::optional<std::string> bus;
  std::optional<int> board;
  std::optional<int> address;
};

// What a transfer runs with: the files' settings with the runner's options
// over them, and the bus setting in force checked (ChosenBus). Throws as
// ReadLabSettings does, or BadBusSetting for the bus in force.
LabSettings LabSettingsInForce(const PlaceOptions& options = {});

// A whole number of decimal digits alone, from 0 to `highest`; nullopt for
// any other text. The runner's options read numbers as the file does.
std::optional<int> SmallNumber(std::string_view text, int highest);

}  // namespace acq
