// SPDX-License-Identifier: MIT
#pragma once
// The picture of an acquisition file written as SVG, from the command line
// of the viewer and of the runner.

#include <filesystem>
#include <string>
#include <vector>

namespace acq::plot {

// What became of a picture: why it could not be written, and why the data
// file could not be read (its picture then says so); each empty when none.
struct PictureOutcome {
  std::string write_failure;
  std::string read_error;
};

// Reads `data_path` and writes its picture at `svg_path`, with the decimal
// separator in force.
PictureOutcome WritePictureOf(const std::filesystem::path& data_path,
                              const std::filesystem::path& svg_path);

// `acq3091-apercu --svg OUT.svg IN.txt`: 0 when written, 1 on an error
// (its message on standard error), 2 with the usage for any other command
// line. `paths` holds each argument of argv as a file path: on Windows the
// UTF-16 text that was typed, of which argv holds the ANSI code page's.
int RunSvgCommand(int argc, char** argv, const std::vector<std::filesystem::path>& paths);
// The same with each argument's bytes as its path.
int RunSvgCommand(int argc, char** argv);

// Whether the command line asks for a picture without a window.
bool AsksForSvg(int argc, char** argv);

}  // namespace acq::plot
