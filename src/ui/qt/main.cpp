// SPDX-License-Identifier: MIT
// Acquisition du Nicolet 3091: reads the stored waveforms of a Nicolet 3091
// oscilloscope over GPIB and writes them to a text file.

#include <cstdio>

#include "application.hpp"
#include "ui/form/command_line.hpp"

int main(int argc, char** argv) {
  // --version and --help answer without the window; any other argument is
  // refused before Qt sees it.
  const acq::form::CommandLineAnswer answer = acq::form::AnswerCommandLine(argc, argv);
  if (!answer.open_window) {
    std::fputs(answer.text.c_str(), answer.exit_code == 0 ? stdout : stderr);
    return answer.exit_code;
  }
  return acq::RunApplication(argc, argv);
}
