// SPDX-License-Identifier: MIT
#pragma once
// The main window's progress bar. Every transfer draws three of its looks
// whatever the bus's pace: empty (shown), the first movement (a position
// whose filled part is still zero pixels long) and full. Drawing Fusion's bar
// costs some hundred microseconds and, on a busy machine, the waits of Qt's
// raster thread pool; those three pictures are kept and copied when the same
// look comes again. A kept picture is the bar drawn on its window's plain
// background, and is used only where it gives the very pixels a drawing
// gives: at a whole device pixel, over a parent that fills its background
// with one opaque colour. Anything else is drawn as Qt's bar draws it.

#include <QImage>
#include <QProgressBar>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>

class QStyle;
class QStyleOptionProgressBar;

namespace acq {

class KeptLooksBar final : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What a picture depends on.
  struct Key {
    int minimum = 0;
    int maximum = 0;
    int progress = 0;
    int state = 0;
    QSize size;
    qreal ratio = 0;
    qint64 palette = 0;
    QRgb background = 0;
    const QStyle* style = nullptr;
    bool operator==(const Key&) const = default;
  };
  struct Picture {
    Key key;
    QImage image;
  };

  // Which of the kept looks `option` shows: 0 empty, 1 first movement, 2
  // full; -1 for any other.
  static int KeptLookOf(const QStyleOptionProgressBar& option);

  std::array<Picture, 3> pictures_;
};

}  // namespace acq
