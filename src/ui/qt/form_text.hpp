// SPDX-License-Identifier: MIT
#pragma once
// The form's texts in Qt's terms: the build's 8-bit encoding is UTF-8 here.

#include <QString>

#include <string_view>

namespace acq {

inline QString FormText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace acq
