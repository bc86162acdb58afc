// SPDX-License-Identifier: MIT
#pragma once
// The picture of an acquisition file as an SVG 1.1 document.

#include <filesystem>
#include <string>

#include "plot/acquisition_plot.hpp"
#include "plot/plot_scene.hpp"

namespace acq::plot {

inline constexpr double kSvgWidth = 800;
inline constexpr double kSvgHeight = 520;

// The document of a scene. The scene's texts are the program's; its title
// is `title_utf8` instead when that is not empty.
std::string SvgDocument(const PlotScene& scene, const std::string& title_utf8 = {});

// The document of a plot at the usual size, titled with the file's name.
std::string SvgOfPlot(const AcquisitionPlot& plot, char decimal_separator);

// Writes the picture of `plot` to `svg_path` (on Windows through the UTF-16
// calls, at any length). Empty on success, else the message that says why
// it could not be written.
std::string WriteSvgFile(const AcquisitionPlot& plot, const std::filesystem::path& svg_path,
                         char decimal_separator);

}  // namespace acq::plot
