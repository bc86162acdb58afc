// SPDX-License-Identifier: MIT
#pragma once
// A plot's scene drawn with QPainter, on the screen or into an image.

#include <QImage>

#include "plot/plot_scene.hpp"

class QPainter;

namespace acq {

void PaintScene(QPainter& painter, const plot::PlotScene& scene);

// The scene in an image of its size times `scale` (the display's), white
// behind it.
QImage SceneImage(const plot::PlotScene& scene, qreal scale);

}  // namespace acq
