// SPDX-License-Identifier: MIT
#pragma once
// The window's command line, whatever toolkit draws the window: no argument
// opens it; --version and --help (or -h) print the version or a short usage
// and end with 0, as acq3091-transfer does; any other argument, a toolkit's
// own options too, is refused with the usage and ends with 2.

#include <string>

namespace acq::form {

inline constexpr int kUsageErrorStatus = 2;

struct CommandLineAnswer {
  bool open_window = true;
  int exit_code = 0;     // when the window is not opened
  std::string text;      // what the program prints instead: its output for
                         // exit code 0, its error output otherwise
};

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);

}  // namespace acq::form
