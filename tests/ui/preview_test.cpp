// SPDX-License-Identifier: MIT
// The viewer's window, in-process on the offscreen platform: files from the
// command line, a drop and Ctrl+O; any size; Ctrl+S, Ctrl+C and Échap.

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "pixel_count.hpp"
#include "preview_window.hpp"
#include "scene_painter.hpp"
#include "support/acquisition_writing.hpp"
#include "support/sim_scenario.hpp"
#include "ui_test_main.hpp"
#include "support/test_paths.hpp"

namespace acq::test {

class PreviewTest : public QObject {
  Q_OBJECT

 private:
  ScratchFolder folder_;
  QString one_;  // one channel, converted
  QString two_;  // two channels, raw

  // Answers the next file dialog with `path`, once it is open.
  static void AnswerFileDialog(const QString& path) {
    QTimer::singleShot(0, [path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->selectFile(path);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  // The pixels across a line drawn at device coordinate `at` (a row when
  // `rows`, else a column), from `at - reach` to `at + reach`, at `along`:
  // how many are of `ink`, or -1 when one is neither `ink` nor white (a
  // line blurred over two pixels).
  static int InkAcross(const QImage& image, bool rows, double at, int along, int reach, QRgb ink) {
    int count = 0;
    for (int k = static_cast<int>(at) - reach; k <= static_cast<int>(at) + reach; ++k) {
      const QRgb pixel = (rows ? image.pixel(along, k) : image.pixel(k, along)) & 0xFFFFFF;
      if (pixel == (ink & 0xFFFFFF)) {
        ++count;
      } else if (pixel != 0xFFFFFF) {
        return -1;
      }
    }
    return count;
  }

 private slots:
  void initTestCase() {
    one_ = QString::fromStdString(folder_.File("une-voie.txt"));
    two_ = QString::fromStdString(folder_.File("deux-voies.txt"));
    WriteExampleFile(one_.toStdString(), {",", false, false, '.'});
    WriteExampleFile(two_.toStdString(), {"\t", true, true, '.'});
  }

  void OpensTheFilesNamedOnTheCommandLineTheLastShowing() {
    PreviewWindow window;
    window.OpenNamedFiles({QStringLiteral("acq3091-apercu"), one_, two_});
    QCOMPARE(QString::fromStdString(window.Plot().path), two_);
    QCOMPARE(window.Plot().channels.size(), std::size_t{2});
    QCOMPARE(window.windowTitle(), QStringLiteral("Aperçu — deux-voies.txt"));
    // The full path is in the picture.
    const plot::PlotScene scene = window.Scene();
    QVERIFY(std::any_of(scene.labels.begin(), scene.labels.end(),
                        [&](const plot::Label& label) { return label.text == two_.toStdString(); }));
    QCOMPARE(scene.traces.size(), std::size_t{2});
  }

  void OpensADroppedFile() {
    PreviewWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(one_)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(QString::fromStdString(window.Plot().path), one_);
    QCOMPARE(window.Plot().channels.size(), std::size_t{1});

    // Anything but a local file is refused.
    QMimeData text;
    text.setText(QStringLiteral("bonjour"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());
  }

  void CtrlOOpensTheChosenFileInPlaceOfTheFirst() {
    PreviewWindow window;
    window.OpenFile(one_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AnswerFileDialog(two_);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(window.Plot().path), two_);
    QCOMPARE(window.Plot().channels.size(), std::size_t{2});
  }

  void RedrawsAtAnySize() {
    PreviewWindow window;
    window.OpenFile(two_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QSize size : {QSize(420, 300), QSize(1920, 1080), QSize(700, 900)}) {
      window.resize(size);
      QCoreApplication::processEvents();
      const plot::PlotScene scene = window.Scene();
      QCOMPARE(scene.width, double(size.width()));
      QCOMPARE(scene.frames.size(), std::size_t{2});
      for (const plot::Frame& frame : scene.frames) {
        QVERIFY(frame.width > size.width() / 2);
        QVERIFY(frame.y + frame.height < size.height());
      }
      const QImage image = window.grab().toImage();
      QVERIFY(CountPixelsOf(image, plot::InkColour(plot::Ink::kChannel0)) > 50);
      QVERIFY(CountPixelsOf(image, plot::InkColour(plot::Ink::kChannel1)) > 50);
    }
  }

  // The ticks and the frames fill whole device pixels at every display
  // scale, as wide as a one-pixel pen there: never a line blurred over two
  // rows or columns of half its colour.
  void LinesAreSharpAtEveryScale() {
    PreviewWindow window;
    window.OpenFile(two_);
    window.resize(700, 460);
    const plot::PlotScene scene = window.Scene();
    const QRgb axis = plot::InkColour(plot::Ink::kAxis);
    const plot::Frame& frame = scene.frames.front();
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
      const QImage image = SceneImage(scene, scale);
      const int pen = std::max(1, static_cast<int>(std::lround(scale)));
      int checked = 0;
      for (const plot::Segment& tick : scene.segments) {
        if (tick.ink != plot::Ink::kAxis) continue;
        if (tick.from.y == tick.to.y && tick.to.x <= frame.x) {
          // Left of the frame, between the values and the frame.
          const int column = static_cast<int>((tick.from.x + tick.to.x) / 2 * scale);
          QCOMPARE(InkAcross(image, true, tick.from.y * scale, column, 4, axis), pen);
          ++checked;
        } else if (tick.from.x == tick.to.x && tick.from.y >= frame.y + frame.height - 0.5) {
          // Below the frame, above the times.
          const int row = static_cast<int>((tick.from.y + tick.to.y) / 2 * scale);
          QCOMPARE(InkAcross(image, false, tick.from.x * scale, row, 4, axis), pen);
          ++checked;
        }
      }
      QVERIFY(checked > 4);
      // The frame's bottom edge, in a column between the ticks.
      const int column = static_cast<int>((frame.x + 3) * scale);
      QCOMPARE(InkAcross(image, true, (frame.y + frame.height) * scale,
                         column, 3, axis), pen);
    }
  }

  void EscapeCloses() {
    PreviewWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
  }

  void CtrlSWritesAValidSvg() {
    PreviewWindow window;
    window.OpenFile(two_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString svg = QString::fromStdString(folder_.File("image.svg"));
    AnswerFileDialog(svg);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(svg));
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"),
                   QString::fromUtf8(ACQ_TEST_SOURCE_DIR) + QStringLiteral("/tests/fixtures/svg11-subset.dtd"), svg});
    QVERIFY(xmllint.waitForFinished(30000));
    QCOMPARE(xmllint.exitCode(), 0);
  }

  void CtrlCCopiesTheImage() {
    PreviewWindow window;
    window.OpenFile(one_);
    window.resize(640, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), QSize(640, 400) * window.devicePixelRatioF());
    QVERIFY(CountPixelsOf(image, plot::InkColour(plot::Ink::kChannel0)) > 50);
  }

  void FileThatCannotBeReadSaysWhyInTheWindow() {
    PreviewWindow window;
    window.OpenFile(QString::fromStdString(folder_.File("absent.txt")));
    const plot::PlotScene scene = window.Scene();
    QVERIFY(scene.traces.empty());
    QVERIFY(std::any_of(scene.labels.begin(), scene.labels.end(), [](const plot::Label& label) {
      return label.text.starts_with("Impossible de lire le fichier");
    }));
  }
};

}  // namespace acq::test

ACQ_UI_TEST_MAIN(acq::test::PreviewTest)
#include "preview_test.moc"
