// SPDX-License-Identifier: MIT
#pragma once
// How many pixels of a picture have a colour.

#include <QImage>
#include <QRgb>

namespace acq::test {

// The pixels of `image` whose colour is `colour`, whatever their alpha.
inline int CountPixelsOf(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    }
  }
  return count;
}

}  // namespace acq::test
