// SPDX-License-Identifier: MIT
#include "plot/svg_command.hpp"

#include <cstdio>
#include <string_view>

#include "output/decimal_separator.hpp"
#include "plot/acquisition_plot.hpp"
#include "plot/svg_writer.hpp"

namespace acq::plot {

PictureOutcome WritePictureOf(const std::string& data_path, const std::string& svg_path) {
  const AcquisitionPlot plot = ReadAcquisitionFile(data_path);
  return {WriteSvgFile(plot, svg_path, DecimalSeparator()), plot.error};
}

bool AsksForSvg(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "--svg") return true;
  }
  return false;
}

int RunSvgCommand(int argc, char** argv) {
  if (argc != 4 || std::string_view(argv[1]) != "--svg") {
    std::fputs("usage : acq3091-apercu --svg IMAGE.svg FICHIER\n"
               "Écrit l'image du fichier d'acquisition FICHIER dans IMAGE.svg, sans fenêtre.\n",
               stderr);
    return 2;
  }
  ReadDecimalSeparator();
  const PictureOutcome outcome = WritePictureOf(argv[3], argv[2]);
  const std::string& message =
      outcome.write_failure.empty() ? outcome.read_error : outcome.write_failure;
  if (!message.empty()) {
    std::fprintf(stderr, "acq3091-apercu : %s\n", message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace acq::plot
