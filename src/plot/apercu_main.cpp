// SPDX-License-Identifier: MIT
// acq3091-apercu without a window: the picture of an acquisition file as SVG.

#include "plot/svg_command.hpp"

int main(int argc, char** argv) { return acq::plot::RunSvgCommand(argc, argv); }
