// SPDX-License-Identifier: MIT
#include "kept_looks_bar.hpp"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTransform>

#include <cmath>

namespace acq {
namespace {

bool Whole(qreal value) { return value == std::floor(value); }

}  // namespace

int KeptLooksBar::KeptLookOf(const QStyleOptionProgressBar& option) {
  const qint64 steps = qint64(option.maximum) - option.minimum;
  const qint64 done = qint64(option.progress) - option.minimum;
  if (steps <= 0 || done < 0 || done > steps) {
    return -1;
  }
  if (done == 0) {
    return 0;
  }
  if (done == steps) {
    return 2;
  }
  // The filled part as Qt's styles measure it, rounded down.
  return done * option.rect.width() / steps == 0 ? 1 : -1;
}

void KeptLooksBar::paintEvent(QPaintEvent* event) {
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const int look = KeptLookOf(option);
  // Under the bar, the window's own background: one opaque colour.
  const QWidget* parent = parentWidget();
  const QBrush ground = parent != nullptr ? parent->palette().brush(QPalette::Window) : QBrush();
  const bool plain_ground =
      parent != nullptr && parent->isWindow() && parent->backgroundRole() == QPalette::Window &&
      !parent->testAttribute(Qt::WA_NoSystemBackground) &&
      !parent->testAttribute(Qt::WA_OpaquePaintEvent) &&
      !parent->testAttribute(Qt::WA_TranslucentBackground) && !autoFillBackground() &&
      ground.style() == Qt::SolidPattern && ground.color().alpha() == 255;
  QPainter painter(this);
  // Where the bar lands on its device: whole device pixels, its size too.
  const QTransform place = painter.deviceTransform();
  const qreal ratio = painter.device()->devicePixelRatioF();
  const bool whole_pixels = ratio > 0 && place.type() <= QTransform::TxScale &&
                            place.m11() == ratio && place.m22() == ratio && Whole(place.dx()) &&
                            Whole(place.dy()) && Whole(width() * ratio) && Whole(height() * ratio);
  // Without its text (whose font the picture would depend on), as the
  // window's bar is.
  const bool plain_bar = !option.textVisible && !option.invertedAppearance;
  if (look < 0 || !plain_ground || !whole_pixels || !plain_bar) {
    painter.end();
    QProgressBar::paintEvent(event);
    return;
  }
  const Key key{option.minimum,       option.maximum, option.progress,
                static_cast<int>(option.state), size(), ratio,
                palette().cacheKey(), ground.color().rgba(), style()};
  Picture& picture = pictures_[static_cast<std::size_t>(look)];
  if (picture.image.isNull() || !(picture.key == key)) {
    const QSize pixels(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground.color());
    {
      QPainter drawn(&image);
      style()->drawControl(QStyle::CE_ProgressBar, &option, &drawn, this);
    }
    image.setDevicePixelRatio(1);  // copied pixel for pixel
    picture = Picture{key, image};
  }
  // In device pixels: the picture copied as it is.
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), picture.image);
}

}  // namespace acq
