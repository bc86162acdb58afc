// SPDX-License-Identifier: MIT
#include "plot/svg_command.hpp"

#include <string_view>

#include "common/console_output.hpp"
#include "output/decimal_separator.hpp"
#include "plot/acquisition_plot.hpp"
#include "plot/svg_writer.hpp"

namespace acq::plot {

// Writes an acquisition's picture and turns the outcome into an exit code. RunSvgCommand checks
// its arguments and calls ReadDecimalSeparator before WritePictureOf, which uses
// DecimalSeparator() for the picture. A failed read does not stop the writing: the plot goes to
// WriteSvgFile with its error.
PictureOutcome WritePictureOf(const std::filesystem::path& data_path,
                              const std::filesystem::path& svg_path) {
  const AcquisitionPlot plot = ReadAcquisitionFile(data_path);
  return {WriteSvgFile(plot, svg_path, DecimalSeparator()), plot.error};
}

bool AsksForSvg(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // What follows "--" is not an option, so a file named "--svg" does not count.
    if (arg == "--") return false;
    if (arg == "--svg") return true;
  }
  return false;
}

int RunSvgCommand(int argc, char** argv, const std::vector<std::filesystem::path>& paths) {
  // `paths` comes separately from argv, so its size is checked too before paths[2] and paths[3]
  // are used.
  if (argc != 4 || std::string_view(argv[1]) != "--svg" || paths.size() < 4) {
    WriteMessage(StandardStream::kError,
                 "usage : acq3091-apercu --svg IMAGE.svg FICHIER\n"
                 "Écrit l'image du fichier d'acquisition FICHIER dans IMAGE.svg, sans fenêtre.\n");
    return 2;
  }
  ReadDecimalSeparator();
  const PictureOutcome outcome = WritePictureOf(paths[3], paths[2]);
  // When both failed, only the write failure is reported.
  const std::string& message =
      outcome.write_failure.empty() ? outcome.read_error : outcome.write_failure;
  if (!message.empty()) {
    WriteMessage(StandardStream::kError, "acq3091-apercu : " + message + "\n");
    return 1;
  }
  return 0;
}

int RunSvgCommand(int argc, char** argv) {
  return RunSvgCommand(argc, argv, std::vector<std::filesystem::path>(argv, argv + argc));
}

}  // namespace acq::plot
