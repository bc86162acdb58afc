// SPDX-License-Identifier: MIT
#pragma once
// An acquisition file read back for its picture: the samples of each
// channel in seconds and volts, whatever the file's layout, separator and
// decimal separator.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace acq::plot {

// One sample column of the file.
struct PlotChannel {
  std::string label;  // "Voie 0", "Voie 1"
  std::vector<double> volts;
  double minimum = 0;
  double maximum = 0;
  double mean = 0;
  double peak_to_peak = 0;
};

struct AcquisitionPlot {
  std::string path;  // as it was given
  std::filesystem::path file;  // the file it was read from; empty for a text
  std::string date;  // the file's last change, "16/12/2026 17:40"; empty when unknown
  // When not empty, the file could not be read and there is nothing to
  // draw: why, in French, naming the line.
  std::string error;
  // When not empty, what the picture lacks: a file that stops early.
  std::string notice;
  bool raw = false;
  std::vector<double> seconds;  // the time of each sample, shared by the channels
  double interval = 0;          // seconds between two samples
  std::vector<PlotChannel> channels;

  std::size_t SampleCount() const noexcept { return seconds.size(); }
};

// Reads the file's text; `path` only names it.
AcquisitionPlot ReadAcquisitionText(std::string_view text, std::string path = {});

// Reads the file from disk, with its date; the plot's path is PathText of
// `path`. A file that cannot be opened gives an error, never an exception.
// Windows: opened through the UTF-16 calls, at any length.
AcquisitionPlot ReadAcquisitionFile(const std::filesystem::path& path);

// A path as the program's texts are written: its bytes on Linux, the ANSI
// code page on Windows (a character that code page lacks becomes what the
// system's conversion gives).
std::string PathText(const std::filesystem::path& path);

// A text from the file made fit to show in a message: control bytes and
// bytes above 126 become "?", and a long text is cut with "…".
std::string Shown(std::string_view text);

}  // namespace acq::plot
