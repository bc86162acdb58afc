// SPDX-License-Identifier: MIT
#pragma once
// A shell without a screen: every box is one line "Caption: text" on
// standard error (common/console_output.hpp tells in which encoding). The core uses it until a window or the runner installs its
// own; the runner installs one of these with its own exit status.

#include <string>

#include "common/shell.hpp"

namespace acq {

// A box's text on one line, whatever bytes it holds: a line feed, a carriage
// return and a tab as \n, \r and \t, any other control byte (a zero byte
// included) as \xHH, and the backslash doubled, so that the line reads back
// unambiguously. Other bytes (letters of any encoding) go out as they are.
std::string OneLine(const std::string& text);

class StderrShell final : public Shell {
 public:
  // `stop_status` is the exit status of Stop.
  constexpr explicit StderrShell(int stop_status) noexcept : stop_status_(stop_status) {}

  void ErrorBox(const std::string& text) override;
  void InformationBox(const std::string& text) override;
  void NoticeBox(const std::string& text) override;
  void ExceptionBox(const std::string& text) override;
  // Flushes every stream and ends the process with `stop_status`.
  [[noreturn]] void Stop() override;

 private:
  int stop_status_;
};

}  // namespace acq
