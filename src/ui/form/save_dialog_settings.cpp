// SPDX-License-Identifier: MIT
#include "ui/form/save_dialog_settings.hpp"

namespace acq::form {

// Cuts the filter at each bar, then pairs the parts: "fichier texte|*.txt" gives two parts and one
// entry.
std::vector<FilterEntry> FilterEntries(std::string_view filter) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = filter.find('|', start);
    // For the last part `bar` is npos, and substr cuts the huge count at the end.
    parts.push_back(filter.substr(start, bar - start));
    if (bar == std::string_view::npos) {
      break;
    }
    start = bar + 1;
  }
  std::vector<FilterEntry> entries;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    entries.push_back({std::string(parts[i]), std::string(parts[i + 1])});
  }
  return entries;
}

}  // namespace acq::form
