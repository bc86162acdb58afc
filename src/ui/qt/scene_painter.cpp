// SPDX-License-Identifier: MIT
#include "scene_painter.hpp"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>

#include "thin_trace.hpp"

namespace acq {

namespace {

QColor InkColor(plot::Ink ink) { return QColor::fromRgb(plot::InkColour(ink)); }

// The device's whole pixels, for a painter that only scales and moves (a
// window or an image at any display scale). A line across or down the
// picture is filled on the rows or columns it covers the most of, its width
// the pen's at the display scale in whole pixels: sharp at every scale, and
// far cheaper to draw than an antialiased line.
class DevicePixels {
 public:
  explicit DevicePixels(const QTransform& to_device)
      : scale_x_(to_device.m11()), scale_y_(to_device.m22()), dx_(to_device.dx()),
        dy_(to_device.dy()) {}

  static bool Fit(const QTransform& to_device) {
    return to_device.type() <= QTransform::TxScale && to_device.m11() > 0 && to_device.m22() > 0;
  }

  // Fills a horizontal or vertical line of one pixel (the scene's pen) from
  // `from` to `to`, square ends included; false for a slanted line.
  bool FillLine(QPainter& painter, const plot::Point& from, const plot::Point& to,
                const QColor& colour) const {
    if (from.y == to.y) {
      const Span across = Across(from.y * scale_y_ + dy_, scale_y_);
      const Span along = Along(std::min(from.x, to.x) * scale_x_ + dx_,
                               std::max(from.x, to.x) * scale_x_ + dx_, scale_x_);
      Fill(painter, along, across, colour);
      return true;
    }
    if (from.x == to.x) {
      const Span across = Across(from.x * scale_x_ + dx_, scale_x_);
      const Span along = Along(std::min(from.y, to.y) * scale_y_ + dy_,
                               std::max(from.y, to.y) * scale_y_ + dy_, scale_y_);
      Fill(painter, across, along, colour);
      return true;
    }
    return false;
  }

 private:
  struct Span {
    int first = 0;
    int end = 0;  // past the last
  };

  // A one-pixel pen at the display scale, in whole device pixels.
  static int PenWidth(double scale) { return std::max(1, static_cast<int>(std::lround(scale))); }

  // The rows (or columns) of a line centred on device coordinate `centre`.
  static Span Across(double centre, double scale) {
    const int width = PenWidth(scale);
    const int first = static_cast<int>(std::floor(centre - width / 2.0 + 0.5));
    return {first, first + width};
  }

  // The pixels whose centres lie within a line's length, its square ends
  // (half the pen's width past each end) included.
  static Span Along(double low, double high, double scale) {
    const double half = PenWidth(scale) / 2.0;
    const int first = static_cast<int>(std::floor(low - half + 0.5));
    const int end = static_cast<int>(std::floor(high + half + 0.5));
    return {first, std::max(first + 1, end)};
  }

  // Fills columns × rows, given in device pixels, through the painter's
  // coordinates (which the engine maps back to the same whole pixels).
  void Fill(QPainter& painter, const Span& columns, const Span& rows, const QColor& colour) const {
    const double left = (columns.first - dx_) / scale_x_;
    const double top = (rows.first - dy_) / scale_y_;
    const double right = (columns.end - dx_) / scale_x_;
    const double bottom = (rows.end - dy_) / scale_y_;
    painter.fillRect(QRectF(left, top, right - left, bottom - top), colour);
  }

  double scale_x_;
  double scale_y_;
  double dx_;
  double dy_;
};

// A text shaped once: its width places it on its anchor, then the same
// glyphs are drawn.
void PaintLabel(QPainter& painter, const plot::Label& label, const QFont& regular,
                const QFont& bold) {
  QTextLayout layout(QString::fromUtf8(label.text), label.bold ? bold : regular,
                     painter.device());
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  const qreal width = line.naturalTextWidth();
  const qreal shift = label.anchor == plot::Anchor::kStart    ? 0
                      : label.anchor == plot::Anchor::kMiddle ? -width / 2
                                                              : -width;
  painter.setPen(InkColor(label.ink));
  painter.save();
  painter.translate(label.at.x, label.at.y);
  if (label.vertical) painter.rotate(-90);
  line.draw(&painter, QPointF(shift, -line.ascent()));
  painter.restore();
}

// The axes' lines and the frames on whole device pixels; antialiased
// lines when the painter turns or shears.
void PaintLines(QPainter& painter, const plot::PlotScene& scene) {
  const QTransform to_device = painter.deviceTransform();
  const bool snapped = DevicePixels::Fit(to_device);
  const DevicePixels pixels(to_device);
  painter.setRenderHint(QPainter::Antialiasing, !snapped);
  auto line = [&](const plot::Point& from, const plot::Point& to, plot::Ink ink) {
    const QColor colour = InkColor(ink);
    if (snapped && pixels.FillLine(painter, from, to, colour)) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1));
    painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    painter.setRenderHint(QPainter::Antialiasing, !snapped);
  };
  for (const plot::Segment& segment : scene.segments) line(segment.from, segment.to, segment.ink);
  for (const plot::Frame& frame : scene.frames) {
    const double right = frame.x + frame.width;
    const double bottom = frame.y + frame.height;
    line({frame.x, frame.y}, {right, frame.y}, plot::Ink::kAxis);
    line({frame.x, bottom}, {right, bottom}, plot::Ink::kAxis);
    line({frame.x, frame.y}, {frame.x, bottom}, plot::Ink::kAxis);
    line({right, frame.y}, {right, bottom}, plot::Ink::kAxis);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
}

}  // namespace

void PaintScene(QPainter& painter, const plot::PlotScene& scene) {
  painter.save();
  painter.fillRect(QRectF(0, 0, scene.width, scene.height), Qt::white);
  PaintLines(painter, scene);
  for (const plot::Trace& trace : scene.traces) {
    if (DrawThinTrace(painter, trace.points, InkColor(trace.ink).rgb())) continue;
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
