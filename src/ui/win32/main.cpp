// SPDX-License-Identifier: MIT
// Acquisition du Nicolet 3091: reads the stored waveforms of a Nicolet 3091
// oscilloscope over GPIB and writes them to a text file.

#include <windows.h>

#include <cstdlib>

#include "application.hpp"
#include "command_line_output.hpp"
#include "ui/form/command_line.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // --version and --help answer without the window; any other argument is refused.
  const acq::form::CommandLineAnswer answer = acq::form::AnswerCommandLine(__argc, __argv);
  if (!answer.open_window) {
    acq::win32::PrintCommandLineAnswer(answer.text, answer.exit_code != 0);
    return answer.exit_code;
  }
  return acq::win32::RunApplication(instance);
}
