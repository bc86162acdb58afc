// SPDX-License-Identifier: MIT
#include "scene_painter.hpp"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QVector>

namespace acq {

namespace {

QColor InkColor(plot::Ink ink) { return QColor::fromRgb(plot::InkColour(ink)); }

void PaintLabel(QPainter& painter, const plot::Label& label, const QFont& regular,
                const QFont& bold) {
  const QFont& font = label.bold ? bold : regular;
  const QString text = QString::fromUtf8(label.text);
  const qreal width = QFontMetricsF(font).horizontalAdvance(text);
  const qreal shift = label.anchor == plot::Anchor::kStart    ? 0
                      : label.anchor == plot::Anchor::kMiddle ? -width / 2
                                                              : -width;
  painter.setFont(font);
  painter.setPen(InkColor(label.ink));
  painter.save();
  painter.translate(label.at.x, label.at.y);
  if (label.vertical) painter.rotate(-90);
  painter.drawText(QPointF(shift, 0), text);
  painter.restore();
}

}  // namespace

void PaintScene(QPainter& painter, const plot::PlotScene& scene) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(0, 0, scene.width, scene.height), Qt::white);
  for (const plot::Segment& segment : scene.segments) {
    painter.setPen(QPen(InkColor(segment.ink), 1));
    painter.drawLine(QPointF(segment.from.x, segment.from.y), QPointF(segment.to.x, segment.to.y));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(InkColor(plot::Ink::kAxis), 1));
  for (const plot::Frame& frame : scene.frames) {
    painter.drawRect(QRectF(frame.x, frame.y, frame.width, frame.height));
  }
  for (const plot::Trace& trace : scene.traces) {
    QVector<QPointF> points;
    points.reserve(static_cast<qsizetype>(trace.points.size()));
    for (const plot::Point& point : trace.points) points.append(QPointF(point.x, point.y));
    QPen pen(InkColor(trace.ink), 1);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
  }
  QFont regular = painter.font();
  regular.setPixelSize(static_cast<int>(scene.font_size));
  QFont bold = regular;
  bold.setBold(true);
  for (const plot::Label& label : scene.labels) PaintLabel(painter, label, regular, bold);
  painter.restore();
}

QImage SceneImage(const plot::PlotScene& scene, qreal scale) {
  QImage image(QSize(static_cast<int>(scene.width * scale), static_cast<int>(scene.height * scale)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintScene(painter, scene);
  return image;
}

}  // namespace acq
