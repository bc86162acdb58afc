// SPDX-License-Identifier: MIT
#pragma once
// The two forms of the acquisition file.

#include <optional>
#include <string_view>

namespace acq {

enum class FileFormat {
  kProgram,   // "texte": header blocks, then the data lines (the default)
  kAnalysis,  // "analyse": comment lines, column names, then the data lines
};

// The format of its name in options and settings, nullopt for another name.
inline std::optional<FileFormat> FileFormatNamed(std::string_view name) {
  if (name == "texte") {
    return FileFormat::kProgram;
  }
  if (name == "analyse") {
    return FileFormat::kAnalysis;
  }
  return std::nullopt;
}

}  // namespace acq
