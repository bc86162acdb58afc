// SPDX-License-Identifier: MIT
// The traces written straight into the picture at 100 %: the same line as
// Qt's antialiased stroker draws, kept to the part of a window being
// redrawn, and Qt's own line wherever they cannot be written directly.

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "plot/plot_scene.hpp"
#include "pixel_count.hpp"
#include "preview_window.hpp"
#include "support/acquisition_writing.hpp"
#include "support/sim_scenario.hpp"
#include "thin_trace.hpp"
#include "ui_test_main.hpp"

Q_DECLARE_METATYPE(std::vector<acq::plot::Point>)

namespace acq::test {

namespace {

constexpr QRgb kInk = 0x2060C0;
constexpr QSize kPicture(320, 200);

QImage White() {
  QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// Qt's antialiased line of one pixel through the points, drawn in a larger
// picture and cut to size: Qt's stroker moves a line it cuts at the edge.
QImage QtTrace(const std::vector<plot::Point>& points) {
  constexpr int kAround = 200;
  QImage image(kPicture + QSize(2 * kAround, 2 * kAround), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor::fromRgb(kInk), 1);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  QVector<QPointF> line;
  for (const plot::Point& point : points) line.append(QPointF(point.x + kAround, point.y + kAround));
  painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
  return image.copy(QRect(QPoint(kAround, kAround), kPicture));
}

// How dark a pixel is, 0 for white.
int Darkness(QRgb pixel) { return 3 * 255 - qRed(pixel) - qGreen(pixel) - qBlue(pixel); }

std::vector<plot::Point> Zigzag(double x0, double step, int count, double low, double high) {
  std::vector<plot::Point> points;
  for (int i = 0; i < count; ++i) points.push_back({x0 + i * step, i % 2 == 0 ? low : high});
  return points;
}

}  // namespace

class ThinTraceTest : public QObject {
  Q_OBJECT

 private:
  ScratchFolder folder_;

 private slots:
  void SameLineAsQt_data() {
    QTest::addColumn<std::vector<plot::Point>>("points");
    // The two traces of a file as the viewer lays them out: a sine and a
    // saw tooth, two extremes per pixel column.
    const std::string file = folder_.File("deux-voies.txt");
    WriteExampleFile(file, {"\t", false, true, '.'});
    plot::SceneOptions options;
    const plot::PlotScene scene =
        plot::BuildScene(plot::ReadAcquisitionFile(file), kPicture.width(), kPicture.height() * 2,
                         options);
    QCOMPARE(scene.traces.size(), std::size_t{2});
    for (std::size_t c = 0; c < 2; ++c) {
      std::vector<plot::Point> points = scene.traces[c].points;
      // Both channels in the picture's height.
      const double shift = scene.frames[c].y - 10;
      for (plot::Point& point : points) point.y -= shift;
      QTest::addRow("voie %d", static_cast<int>(c)) << points;
    }
    QTest::addRow("horizontale") << std::vector<plot::Point>{{10, 50.5}, {300, 50.5}};
    QTest::addRow("horizontale entre deux rangées")
        << std::vector<plot::Point>{{10, 50}, {300, 50}};
    QTest::addRow("verticale") << std::vector<plot::Point>{{40.3, 10}, {40.3, 190}};
    QTest::addRow("diagonales")
        << std::vector<plot::Point>{{10, 10}, {190, 190}, {300, 80}, {250, 15}, {20, 100}};
    QTest::addRow("pentes douces")
        << std::vector<plot::Point>{{5, 20}, {300, 40}, {10, 60.7}, {310, 61.2}};
    QTest::addRow("zigzag serré") << Zigzag(20.25, 0.5, 500, 30, 170);
    QTest::addRow("zigzag à plat") << Zigzag(20.25, 0.5, 500, 100, 100.8);
    QTest::addRow("peu de points") << Zigzag(12, 37, 8, 40, 160);
    // Parts of the line outside the picture are cut off at its edges.
    QTest::addRow("hors de l'image")
        << std::vector<plot::Point>{{-50, 100}, {160, -40}, {400, 100}, {160, 260}, {-50, 100}};
  }

  // The same line as Qt's, ink for ink, in every square of 4 × 4 pixels.
  // Qt's stroker puts some lines up to half a pixel further along, by their
  // direction and place in the polyline, which moves a few shades between
  // neighbouring pixels; a line shifted by a pixel, a missing piece, a
  // joint drawn twice or a line past the picture's edge shows.
  void SameLineAsQt() {
    QFETCH(std::vector<plot::Point>, points);
    QImage own = White();
    {
      QPainter painter(&own);
      QVERIFY(DrawThinTrace(painter, points, kInk));
    }
    const QImage qt = QtTrace(points);
    constexpr int kSquare = 4;
    // A line across a square leaves about one pixel of ink per row.
    constexpr long kLineInSquare = kSquare * 3 * 255;
    long own_total = 0;
    long qt_total = 0;
    int inked = 0;
    int far = 0;
    for (int top = 0; top < kPicture.height(); top += kSquare) {
      for (int left = 0; left < kPicture.width(); left += kSquare) {
        long own_ink = 0;
        long qt_ink = 0;
        for (int y = top; y < top + kSquare; ++y) {
          for (int x = left; x < left + kSquare; ++x) {
            own_ink += Darkness(own.pixel(x, y));
            qt_ink += Darkness(qt.pixel(x, y));
          }
        }
        own_total += own_ink;
        qt_total += qt_ink;
        if (own_ink > 0 || qt_ink > 0) ++inked;
        if (std::abs(own_ink - qt_ink) > kLineInSquare / 3) ++far;
      }
    }
    QVERIFY(qt_total > 0);
    QVERIFY2(std::abs(own_total - qt_total) <= qt_total / 20,
             qPrintable(QStringLiteral("encre %1 contre %2").arg(own_total).arg(qt_total)));
    QVERIFY2(far <= inked / 50, qPrintable(QStringLiteral("%1 carrés très différents sur %2")
                                               .arg(far)
                                               .arg(inked)));
  }

  // Only the parts of the picture being redrawn change: elsewhere an
  // antialiased edge drawn over itself would darken.
  void KeepsToThePartsBeingRedrawn() {
    const std::vector<plot::Point> points = Zigzag(20.25, 0.5, 500, 30, 170);
    QImage whole = White();
    {
      QPainter painter(&whole);
      QVERIFY(DrawThinTrace(painter, points, kInk));
    }
    QImage parts = White();
    const QRegion redrawn = QRegion(40, 20, 60, 100) + QRegion(150, 90, 100, 40);
    parts.paintEngine()->setSystemClip(redrawn);
    {
      QPainter painter(&parts);
      QVERIFY(DrawThinTrace(painter, points, kInk));
    }
    parts.paintEngine()->setSystemClip(QRegion());
    for (int y = 0; y < kPicture.height(); ++y) {
      for (int x = 0; x < kPicture.width(); ++x) {
        const QRgb expected = redrawn.contains(QPoint(x, y)) ? whole.pixel(x, y) : qRgb(255, 255, 255);
        QCOMPARE(parts.pixel(x, y), expected);
      }
    }
  }

  // Where the line is wider than a device pixel, or the painter turns or
  // cuts, Qt draws it.
  void LeavesOtherPaintersToQt() {
    const std::vector<plot::Point> points{{10, 10}, {100, 80}};
    for (const qreal scale : {1.25, 2.0}) {
      QImage image(kPicture * scale, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(scale);
      QPainter painter(&image);
      QVERIFY(!DrawThinTrace(painter, points, kInk));
    }
    QImage image = White();
    QPainter painter(&image);
    painter.rotate(10);
    QVERIFY(!DrawThinTrace(painter, points, kInk));
    painter.resetTransform();
    painter.setClipRect(0, 0, 50, 50);
    QVERIFY(!DrawThinTrace(painter, points, kInk));
    painter.setClipping(false);
    painter.setOpacity(0.5);
    QVERIFY(!DrawThinTrace(painter, points, kInk));
    painter.setOpacity(1);
    QVERIFY(!DrawThinTrace(painter, {{10, 10}, {1e9, 5}}, kInk));
    QImage indexed(kPicture, QImage::Format_Indexed8);
    QPainter other(&indexed);
    QVERIFY(!DrawThinTrace(other, points, kInk));
  }

  // On the screen, after a whole paint and after redrawing parts of the
  // window over the traces, the window shows what its picture shows.
  void ScreenShowsTheTraces() {
    const QString file = QString::fromStdString(folder_.File("deux-voies.txt"));
    WriteExampleFile(file.toStdString(), {"\t", false, true, '.'});
    PreviewWindow window;
    window.OpenFile(file);
    window.resize(700, 460);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto screen = [&] {
      return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(screen(), picture);
    const plot::PlotScene scene = window.Scene();
    const int shown = CountPixelsOf(picture, plot::InkColour(plot::Ink::kChannel0));
    QVERIFY2(shown > 30, qPrintable(QString::number(shown)));
    const plot::Frame& frame = scene.frames.front();
    const QRect across(static_cast<int>(frame.x + 40), static_cast<int>(frame.y),
                       120, static_cast<int>(frame.height));
    for (int round = 0; round < 3; ++round) window.repaint(across);
    window.repaint(QRegion(across.translated(200, 0)) + QRegion(across.translated(100, 30)));
    QCOMPARE(screen(), picture);
  }
};

}  // namespace acq::test

ACQ_UI_TEST_MAIN(acq::test::ThinTraceTest)
#include "thin_trace_test.moc"
