// SPDX-License-Identifier: MIT
#pragma once
// Keeps a line edit's text on one line, as a single-line edit control of
// Windows does: a text pasted or dropped into it keeps its first line only,
// and no CR or LF ever stays in the box.

#include <QValidator>

namespace acq {

class SingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace acq
