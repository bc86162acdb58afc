// SPDX-License-Identifier: MIT
// Draws the program's icon (the design of acq3091.svg) into PNG files of the
// sizes the window and the desktop use:
//   acq3091_draw_icon FOLDER   writes FOLDER/acq3091-<size>.png
// Run it with QT_QPA_PLATFORM=offscreen where there is no display.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

// In a 256 × 256 square: the instrument's case, its screen with a grid and a
// decaying trace, two knobs, and a row of keys.
void DrawIcon(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);

  p.setPen(QPen(QColor("#1e2833"), 6));
  p.setBrush(QColor("#46586b"));
  p.drawRoundedRect(QRectF(14, 34, 228, 190), 26, 26);

  p.setPen(QPen(QColor("#0a1f16"), 4));
  p.setBrush(QColor("#0f3b2a"));
  p.drawRoundedRect(QRectF(34, 54, 146, 116), 12, 12);

  p.setPen(QPen(QColor(124, 252, 154, 70), 2));
  for (int i = 1; i < 4; ++i) {
    const double x = 34 + i * 146.0 / 4;
    p.drawLine(QPointF(x, 58), QPointF(x, 166));
  }
  for (int i = 1; i < 3; ++i) {
    const double y = 54 + i * 116.0 / 3;
    p.drawLine(QPointF(38, y), QPointF(176, y));
  }

  QPainterPath trace;
  for (int i = 0; i <= 64; ++i) {
    const double t = i / 64.0;
    const double x = 42 + t * 130;
    const double y = 112 - 40 * std::exp(-2.2 * t) * std::sin(t * 4 * 2 * M_PI);
    if (i == 0) {
      trace.moveTo(x, y);
    } else {
      trace.lineTo(x, y);
    }
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor("#7cfc9a"), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(trace);

  p.setPen(QPen(QColor("#1e2833"), 4));
  p.setBrush(QColor("#d8dee6"));
  p.drawEllipse(QPointF(211, 86), 16, 16);
  p.drawEllipse(QPointF(211, 138), 16, 16);
  p.setPen(QPen(QColor("#1e2833"), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(211, 86), QPointF(211, 74));
  p.drawLine(QPointF(211, 138), QPointF(220, 130));

  p.setPen(QPen(QColor("#1e2833"), 3));
  p.setBrush(QColor("#f2b632"));
  for (int i = 0; i < 4; ++i) {
    p.drawRoundedRect(QRectF(36 + i * 38, 184, 28, 20), 5, 5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: acq3091_draw_icon FOLDER\n");
    return 2;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(size / 256.0, size / 256.0);
    DrawIcon(painter);
    painter.end();
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/acq3091-%1.png").arg(size);
    if (!image.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
