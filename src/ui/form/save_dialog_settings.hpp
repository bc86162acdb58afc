// SPDX-License-Identifier: MIT
#pragma once
// The stored settings of the main window's save dialog.

#include <string>
#include <string_view>
#include <vector>

namespace acq::form {

// Added to a name typed without an extension; the system's dialog takes at
// most three characters of it.
inline constexpr std::string_view kDefaultExt = "txt";
// Pairs of label and pattern, each part ended by "|" but the last.
inline constexpr std::string_view kFilter = "fichier texte|*.txt";
// The filter entry shown first, counted from 1, until a confirmed showing
// gives the one the user chose.
inline constexpr int kFirstFilterIndex = 1;

// The part of a default extension that the dialog is given.
constexpr std::string_view DialogDefaultExt(std::string_view ext) { return ext.substr(0, 3); }

struct FilterEntry {
  std::string label;    // "fichier texte"
  std::string pattern;  // "*.txt"
  friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// The entries of a filter; a label without a pattern is left out.
std::vector<FilterEntry> FilterEntries(std::string_view filter);

}  // namespace acq::form
