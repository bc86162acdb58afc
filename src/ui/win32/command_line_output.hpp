// SPDX-License-Identifier: MIT
#pragma once
// Where the window program prints the answer to its command line. A window
// program has no console of its own: the text goes to its standard output
// or error when the one who started it gave one (a redirection, a pipe);
// else to the console of the program that started it (cmd, PowerShell),
// when there is one; else into a box.

#include <string>

namespace acq::win32 {

// `text` is in the ANSI code page; `error` picks standard error.
void PrintCommandLineAnswer(const std::string& text, bool error);

}  // namespace acq::win32
