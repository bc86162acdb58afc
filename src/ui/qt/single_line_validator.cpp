// SPDX-License-Identifier: MIT
#include "single_line_validator.hpp"

#include <algorithm>

namespace acq {
namespace {

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

}  // namespace

QValidator::State SingleLineValidator::validate(QString& input, int& position) const {
  qsizetype first = -1;
  qsizetype last = -1;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (IsLineBreak(input[i])) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) {
    return Acceptable;
  }
  if (last < position) {
    // The text before held no line break: what was just put in ends at the
    // cursor. Its first line stays, the rest of it goes.
    input.remove(first, position - first);
    position = static_cast<int>(first);
  } else {
    input.removeIf(IsLineBreak);
    position = static_cast<int>(std::min<qsizetype>(position, input.size()));
  }
  return Acceptable;
}

}  // namespace acq
