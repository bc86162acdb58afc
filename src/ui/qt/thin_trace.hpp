// SPDX-License-Identifier: MIT
#pragma once
// A channel's trace, one device pixel wide and antialiased, written
// straight into the image a raster painter draws on. Qt's stroker hands
// its pixels on at every joint of a polyline, which costs far more than
// the pixels themselves for the thousands of short segments of a trace.

#include <QRgb>

#include <vector>

#include "plot/plot_scene.hpp"

class QPainter;

namespace acq {

// Draws `points` as a polyline of one device pixel in `colour` (opaque)
// when the painter draws on an image of 32-bit pixels with no more than a
// scale of 1 and a move, no clip of its own, full opacity and plain
// blending: what a window's paint and a picture's are at a display scale
// of 100 %. Else draws nothing and gives false.
bool DrawThinTrace(QPainter& painter, const std::vector<plot::Point>& points, QRgb colour);

}  // namespace acq
