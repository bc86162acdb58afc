// SPDX-License-Identifier: MIT
#include "acquisition/lab_settings.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/settings_file.hpp"
#include "gpib/bus_setting.hpp"

namespace acq {
namespace {

// Turns the lines of the settings files into one LabSettings by way of a table of keys, where each
// entry both checks a value and stores it. ReadLabSettings passes its result and its list of keys
// already taken from file to file, so an earlier file wins over a later one. Each file is checked
// whole before anything is taken from it, and a refused line leaves by exception.
// LabSettingsInForce then lays the runner's board and address over the outcome, while
// WindowStartSettings falls back on the defaults.
constexpr std::array<std::string_view, 5> kSeparatorNames = {"espace", "virgule", "point-virgule",
                                                             "tabulation", "autre"};


std::optional<bool> YesNo(std::string_view text) {
  if (text == "oui") return true;
  if (text == "non") return false;
  return std::nullopt;
}

// One key: checks a value and, when it is allowed, puts it in the settings.
// Gives what the key allows, for the message that refuses a value.
struct Key {
  // Must be the spelling that SettingsText::Lines gives, since KeyNamed compares exactly.
  std::string_view name;
  // Null for a key whose refusal is a BadBusSetting instead of a BadLabSetting.
  const char* allowed;
  // Writes to the settings only when it returns true, so a refused value leaves them as they were.
  // A plain function pointer: the lambdas of the table cannot capture.
  bool (*take)(std::string_view value, LabSettings& settings);
};

const std::array<Key, 9> kKeys = {{
    {"separateur", "espace, virgule, point-virgule, tabulation ou autre",
     [](std::string_view value, LabSettings& settings) {
       const int item = SeparatorItemNamed(value);
       // A refused name leaves separator_item empty, which SeparatorItem() reads as the format's
       // own choice.
       if (item >= 0) settings.separator_item = item;
       return item >= 0;
     }},
    {"autre", "un texte sur la ligne",
     [](std::string_view value, LabSettings& settings) {
       // Takes any text, even an empty one, so this key never refuses a line.
       settings.special = std::string(value);
       return true;
     }},
    {"brutes", "oui ou non",
     [](std::string_view value, LabSettings& settings) {
       const auto flag = YesNo(value);
       if (flag) settings.raw = *flag;
       return flag.has_value();
     }},
    {"deux_voies", "oui ou non",
     [](std::string_view value, LabSettings& settings) {
       const auto flag = YesNo(value);
       if (flag) settings.two_channels = *flag;
       return flag.has_value();
     }},
    {"adresse", "un nombre de 0 à 30",
     [](std::string_view value, LabSettings& settings) {
       const auto number = SmallNumber(value, kHighestAddress);
       if (number) settings.place.address = *number;
       return number.has_value();
     }},
    {"carte", "un nombre de 0 à 31",
     [](std::string_view value, LabSettings& settings) {
       const auto number = SmallNumber(value, kHighestBoard);
       if (number) settings.place.board = *number;
       return number.has_value();
     }},
    {"format", "texte ou analyse",
     [](std::string_view value, LabSettings& settings) {
       const auto format = FileFormatNamed(value);
       if (format) settings.format = *format;
       return format.has_value();
     }},
    {"apercu", "oui ou non",
     [](std::string_view value, LabSettings& settings) {
       const auto flag = YesNo(value);
       if (flag) settings.preview = *flag;
       return flag.has_value();
     }},
    // Taken by FindBusSetting, which puts the option and the environment
    // before it; checked here with the others.
    {"bus", nullptr,
     [](std::string_view value, LabSettings&) { return ParseBusChoice(value).has_value(); }},
}};

const Key* KeyNamed(std::string_view name) {
  for (const Key& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// Every line of one file checked; the keys that `taken` does not hold yet
// taken from it (the last line of a key counts).
void CheckAndTake(const SettingsText& text, const std::filesystem::path& file,
                  LabSettings& settings, std::vector<std::string_view>& taken) {
  std::vector<std::string_view> found;
  // Scratch settings: the first loop stores here, so a line hidden by another is checked without
  // touching the caller's settings, and a throw leaves both `settings` and `taken` unchanged.
  LabSettings read;
  for (const auto& [name, value] : text.Lines()) {
    const std::string place = SettingsPlace(file, value.line);
    const Key* key = KeyNamed(name);
    if (key == nullptr) {
      throw BadLabSetting("Réglage inconnu (" + place + ") : '" + name + "'");
    }
    if (!key->take(value.text, read)) {
      if (key->allowed == nullptr) {
        throw BadBusSetting({value.text, place});
      }
      throw BadLabSetting("Réglage " + name + " incorrect (" + place + ") : '" + value.text +
                          "' ; attendu : " + key->allowed);
    }
    // The table's name and not the line's: `taken` outlives this file's text, and a view into the
    // table stays valid.
    found.push_back(key->name);
  }
  // The keys this file is the first to have, with their last line's value.
  for (const Key& key : kKeys) {
    const bool here = std::find(found.begin(), found.end(), key.name) != found.end();
    const bool before = std::find(taken.begin(), taken.end(), key.name) != taken.end();
    // With adresse=5 then adresse=7 in the first file and adresse=9 in the second, the first call
    // stores 7 and the second call skips the key. The value already passed the check above, so the
    // result of take is not needed.
    if (here && !before) {
      key.take(text.Value(key.name)->text, settings);
      taken.push_back(key.name);
    }
  }
}

}  // namespace

int SeparatorItemNamed(std::string_view name) {
  for (std::size_t i = 0; i < kSeparatorNames.size(); ++i) {
    // The index is the item number, so the order of kSeparatorNames must agree with
    // kSeparatorEspace (0), kSeparatorVirgule (1) and kSeparatorAutre (4).
    if (name == kSeparatorNames[i]) return static_cast<int>(i);
  }
  return -1;
}

std::optional<int> SmallNumber(std::string_view text, int highest) {
  // Four digits give at most 9999, so the sum below cannot overflow an int. Leading zeros count:
  // "0014" gives 14, "00014" is refused.
  if (text.empty() || text.size() > 4) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > highest) return std::nullopt;
  return value;
}

LabSettings ReadLabSettings() {
  LabSettings settings;
  std::vector<std::string_view> taken;
  for (const std::filesystem::path& path : SettingsFilePaths()) {
    CheckAndTake(ReadSettingsFile(path), path, settings, taken);
  }
  return settings;
}

LabSettings WindowStartSettings() {
  try {
    return ReadLabSettings();
  } catch (const Exception&) {
    // What earlier files had already set is lost with the exception, so the window gets plain
    // defaults and never a half-read mixture.
    return {};
  }
}

LabSettings LabSettingsInForce(const PlaceOptions& options) {
  LabSettings settings = ReadLabSettings();
  // Called only for its check, the choice itself being dropped; it comes after the files, so a
  // refused line in them is reported first.
  ChosenBus(options.bus);
  if (options.board) settings.place.board = *options.board;
  if (options.address) settings.place.address = *options.address;
  return settings;
}

}  // namespace acq
