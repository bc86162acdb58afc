// SPDX-License-Identifier: MIT
#pragma once
// The picture of an acquisition file as plain shapes in pixels: frames,
// segments, one polyline per channel and texts. Every front end draws the
// same scene: the SVG writer, the Qt viewer and the Win32 viewer.

#include <cstdint>
#include <string>
#include <vector>

#include "plot/acquisition_plot.hpp"

namespace acq::plot {

struct Point {
  double x = 0;
  double y = 0;
};

// What a shape is drawn with; InkColour gives its colour.
enum class Ink { kAxis, kGrid, kText, kNotice, kChannel0, kChannel1 };
std::uint32_t InkColour(Ink ink) noexcept;  // 0xRRGGBB

struct Frame {
  double x = 0, y = 0, width = 0, height = 0;
};

struct Segment {
  Point from, to;
  Ink ink = Ink::kAxis;
};

struct Trace {
  std::string name;  // "Voie 0"
  std::vector<Point> points;
  Ink ink = Ink::kChannel0;
};

enum class Anchor { kStart, kMiddle, kEnd };

// A line of text; `at` is the start, middle or end of its baseline. A
// vertical text reads upwards, its baseline turned by −90°.
struct Label {
  Point at;
  std::string text;  // UTF-8
  Anchor anchor = Anchor::kStart;
  bool vertical = false;
  bool bold = false;
  Ink ink = Ink::kText;
  bool is_title = false;  // SceneOptions::title, which a front end may draw from its own text
};

struct PlotScene {
  double width = 0;
  double height = 0;
  double font_size = 0;  // pixels
  std::vector<Frame> frames;  // the plotting areas, one per channel
  std::vector<Segment> segments;
  std::vector<Trace> traces;
  std::vector<Label> labels;
};

struct SceneOptions {
  std::string title;  // the file's name or path, top left
  char decimal_separator = '.';
  double font_size = 12;
  // The width of one decimation column: 1 on a screen, more for a smaller
  // document.
  int pixels_per_column = 1;
};

// The scene of `plot` in a picture of width × height pixels. A plot that
// holds an error shows the title and the message.
PlotScene BuildScene(const AcquisitionPlot& plot, double width, double height,
                     const SceneOptions& options);

// The approximate width of a text at `font_size`, for the layout.
double TextWidth(const std::string& text, double font_size) noexcept;

}  // namespace acq::plot
