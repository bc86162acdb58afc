// SPDX-License-Identifier: MIT
// Whole transfers driven from the window against the simulated oscilloscope:
// the options as the user sets them, the save dialog, the progress bar and
// the wait cursor while it runs, the file it writes, and what a failed
// transfer leaves behind.

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "library_probe.hpp"
#include "main_window.hpp"
#include "modal_script.hpp"
#include "support/sim_scenario.hpp"
#include "test_window.hpp"
#include "ui_test_main.hpp"
#include "support/test_paths.hpp"

using acq::MainWindow;
using acq::test::LibraryMapped;
using acq::test::ModalScript;
using acq::test::OverrideShape;
using acq::test::ReadFileBytes;
using acq::test::ReleaseEveryReference;
using acq::test::ScratchFolder;
using acq::test::SimScenario;

namespace {

// What the progress bar and the cursor showed at each position set.
struct Progress {
  std::vector<int> positions;
  bool max_steady = true;      // the maximum stayed the same throughout
  int max = -1;
  bool always_visible = true;  // the bar was shown at every position
  bool always_waiting = true;  // the hourglass was up at every position
  int paints = 0;              // paint events of the bar while the transfer ran
};

class ProgressWatch : public QObject {
 public:
  ProgressWatch(QProgressBar& bar, Progress& seen) : bar_(bar), seen_(seen) {
    bar.installEventFilter(this);
    connection_ = QObject::connect(&bar, &QProgressBar::valueChanged, [this](int value) {
      if (value == 0) {
        return;  // the reset at the end
      }
      seen_.positions.push_back(value);
      if (seen_.max < 0) {
        seen_.max = bar_.maximum();
      }
      seen_.max_steady = seen_.max_steady && bar_.maximum() == seen_.max;
      seen_.always_visible = seen_.always_visible && bar_.isVisible();
      seen_.always_waiting = seen_.always_waiting && OverrideShape() == Qt::WaitCursor;
    });
  }
  ~ProgressWatch() override {
    QObject::disconnect(connection_);
    bar_.removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++seen_.paints;
    }
    return false;
  }

 private:
  QProgressBar& bar_;
  Progress& seen_;
  QMetaObject::Connection connection_;
};

// The same transfer through the headless runner, for the expected bytes.
QByteArray RunnerOutput(const QString& path, int item = 0, const QString& special = QString(),
                        bool raw = false, bool two = false) {
  static const char* const kNames[] = {"espace", "virgule", "point-virgule", "tabulation",
                                       "autre"};
  QStringList args{QStringLiteral("--separator"), QString::fromLatin1(kNames[item])};
  if (item == 4) {
    args << QStringLiteral("--special") << special;
  }
  if (raw) {
    args << QStringLiteral("--raw");
  }
  if (two) {
    args << QStringLiteral("--two-channels");
  }
  args << path;
  QProcess runner;
  runner.start(QString::fromUtf8(ACQ_TEST_BUILD_DIR) + QStringLiteral("/acq3091-transfer"), args);
  if (!runner.waitForFinished(60000) || runner.exitCode() != 0) {
    runner.kill();
    runner.waitForFinished(10000);
    qWarning() << "runner failed:" << runner.readAllStandardError();
    return QByteArray();
  }
  return QByteArray::fromStdString(ReadFileBytes(path.toStdString()));
}

}  // namespace

class TransferTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form_;

  // Sets the options as the user does: clicks, and text typed into the box.
  void SetOptions(int item, const QString& special, bool raw, bool two) {
    QTest::mouseClick(form_->separator_item(item), Qt::LeftButton);
    QCOMPARE(form_->SelectedItem(), item);
    if (!special.isEmpty()) {
      QVERIFY(form_->other_separator_edit()->isEnabled());
      form_->other_separator_edit()->setFocus(Qt::MouseFocusReason);
      QInputMethodEvent typing;
      typing.setCommitString(special);
      QApplication::sendEvent(form_->other_separator_edit(), &typing);
      QCOMPARE(form_->other_separator_edit()->text(), special);
    }
    if (raw) {
      QTest::mouseClick(form_->raw_box(), Qt::LeftButton);
    }
    if (two) {
      QTest::mouseClick(form_->two_channel_box(), Qt::LeftButton);
    }
    QCOMPARE(form_->raw_box()->isChecked(), raw);
    QCOMPARE(form_->two_channel_box()->isChecked(), two);
  }

  // The state of a window with no transfer running.
  void ExpectIdle() {
    QVERIFY(!form_->progress_bar()->isVisible());
    QCOMPARE(form_->progress_bar()->value(), 0);
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    QVERIFY(form_->isVisible());
  }

 private slots:
  void init() { QVERIFY(acq::test::ShowNewWindow(form_)); }

  void cleanup() {
    acq::test::DropWindow(form_);
    while (QApplication::overrideCursor() != nullptr) {
      QApplication::restoreOverrideCursor();
    }
  }

  void whole_transfer_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<bool>("two");
    QTest::addColumn<QByteArray>("separator");  // as it must stand in the file

    QTest::newRow("one channel, converted, Espace") << 0 << "" << false << false
                                                    << QByteArray(" ");
    QTest::newRow("two channels, raw, Virgule") << 1 << "" << true << true << QByteArray(",");
    QTest::newRow("two channels, converted, Point virgule") << 2 << "" << false << true
                                                            << QByteArray(";");
    QTest::newRow("one channel, raw, Tabulation") << 3 << "" << true << false
                                                  << QByteArray("\t");
    // The edit box's text reaches the file in the locale's encoding, UTF-8.
    QTest::newRow("two channels, raw, Autre: µ€ then a blank")
        << 4 << "µ€ " << true << true << QByteArray("\xC2\xB5\xE2\x82\xAC ");
    QTest::newRow("one channel, converted, Autre: é|")
        << 4 << "é|" << false << false << QByteArray("\xC3\xA9|");
  }

  void whole_transfer() {
    QFETCH(int, item);
    QFETCH(QString, special);
    QFETCH(bool, raw);
    QFETCH(bool, two);
    QFETCH(QByteArray, separator);

    SimScenario sim;
    ScratchFolder folder;
    const QString path = QString::fromStdString(folder.File("acquisition.txt"));
    SetOptions(item, special, raw, two);

    Progress seen;
    ModalScript script;
    script.ThenSave(path);
    {
      ProgressWatch watch(*form_->progress_bar(), seen);
      QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    }
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(form_->save_dialog().file_name, path);

    // While it ran: the bar went from the first sample to the last of every
    // channel, given only the positions that change what it shows (at most
    // one for each pixel of its width, and its ends), each drawn at once
    // without an event loop, under the hourglass.
    const int max = two ? 8000 : 4000;
    QCOMPARE(seen.max, max);
    QVERIFY(seen.max_steady);
    QCOMPARE(seen.positions.front(), 1);
    QCOMPARE(seen.positions.back(), max);
    QVERIFY(std::is_sorted(seen.positions.begin(), seen.positions.end()));
    QVERIFY2(seen.positions.size() <= static_cast<std::size_t>(form_->progress_bar()->width() + 2),
             qPrintable(QString::number(seen.positions.size())));
    QVERIFY(seen.always_visible);
    QVERIFY(seen.always_waiting);
    QVERIFY2(seen.paints >= static_cast<int>(seen.positions.size()),
             qPrintable(QString::number(seen.paints)));
    // At its end: the bar reset and hidden, the default cursor back.
    ExpectIdle();

    const QByteArray file = QByteArray::fromStdString(ReadFileBytes(path.toStdString()));
    const QList<QByteArray> lines = file.split('\n');
    QCOMPARE(lines.size(), (two ? 16 : 8) + 4000 + 1);  // after the last CR LF: nothing
    QVERIFY(lines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      QVERIFY2(lines[i].endsWith('\r'), qPrintable(QString::number(i)));
    }
    // A data line: its fields joined by the separator, byte for byte.
    const QByteArray& data_line = lines[two ? 16 : 8];
    if (two || !raw) {  // a raw one-channel line is the sample alone
      QVERIFY2(data_line.contains(separator), data_line.constData());
    }
    if (!raw) {
      QCOMPARE(data_line.count(separator), two ? 2 : 1);  // time, value(s)
    }

    // The same options through the headless runner give the same bytes.
    const QString reference = QString::fromStdString(folder.File("runner.txt"));
    QCOMPARE(RunnerOutput(reference, item, special, raw, two), file);
  }

  void wrong_model_goes_on() {
    SimScenario sim("model=2");
    ScratchFolder folder;
    const QString path = QString::fromStdString(folder.File("modele.txt"));
    ModalScript script;
    script.ThenSave(path).ThenBox();
    QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    const acq::test::SeenBox& notice = script.boxes.at(0);
    QCOMPARE(notice.caption, QStringLiteral("Nicolet 3091"));
    QCOMPARE(notice.icon, QMessageBox::NoIcon);
    QCOMPARE(notice.text, QStringLiteral("Mauvais modèle"));
    QCOMPARE(notice.cursor, Qt::BitmapCursor);  // before the hourglass
    ExpectIdle();
    QCOMPARE(ReadFileBytes(path.toStdString()).size(),
             static_cast<std::size_t>(RunnerOutput(QString::fromStdString(folder.File("r.txt"))).size()));
  }

  void failed_transfer_then_another() {
    ScratchFolder folder;
    const QString first = QString::fromStdString(folder.File("premier.txt"));
    const QString second = QString::fromStdString(folder.File("second.txt"));
    {
      // A parameter record that is not a number: the transfer ends after
      // the samples, through its error path.
      SimScenario sim("param.1.3=5A5A5A5A5A");
      Progress seen;
      ModalScript script;
      script.ThenSave(first).ThenBox();
      {
        ProgressWatch watch(*form_->progress_bar(), seen);
        QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
      }
      QVERIFY2(script.Done(), qPrintable(script.Report()));
      const acq::test::SeenBox& box = script.boxes.at(0);
      QCOMPARE(box.caption, QStringLiteral("Nicolet 3091"));
      QCOMPARE(box.icon, QMessageBox::Critical);
      QCOMPARE(box.text, QStringLiteral("'ZZZZZ' n'est pas une valeur entière correcte."));
      QCOMPARE(box.cursor, Qt::ArrowCursor);  // the hourglass was up
      // The first channel's samples were all counted: the bar shows 4000.
      QVERIFY(!seen.positions.empty());
      QVERIFY2(seen.positions.back() <= 4000 && seen.positions.back() > 4000 - 8000 / 100,
               qPrintable(QString::number(seen.positions.back())));
      // The cursor and the progress bar are given back all the same.
      ExpectIdle();
    }
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));

    // The program goes on, and the next dialog offers the previous path.
    SimScenario sim;
    ModalScript script;
    script.ThenSave(second);
    QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(script.dialogs.at(0).offered, first);
    ExpectIdle();
    QCOMPARE(ReadFileBytes(second.toStdString()).size(),
             static_cast<std::size_t>(RunnerOutput(QString::fromStdString(folder.File("r.txt"))).size()));
  }

  void file_that_cannot_be_created() {
    ReleaseEveryReference();
    SimScenario sim;
    ScratchFolder folder;
    const QString path = QString::fromStdString(folder.File("absent/acquisition.txt"));
    ModalScript script;
    script.ThenSave(path).ThenBox();
    QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(script.boxes.at(0).caption, QStringLiteral("Nicolet 3091"));
    QCOMPARE(script.boxes.at(0).icon, QMessageBox::Critical);
    QVERIFY(script.boxes.at(0).text.endsWith(QLatin1Char('.')));
    // Nothing went further: no driver, no bus, no hourglass, no bar.
    QVERIFY(!LibraryMapped());
    QVERIFY(sim.Calls().empty());
    ExpectIdle();
  }

  void cancelled_dialog_does_nothing() {
    ReleaseEveryReference();
    SimScenario sim;
    ModalScript script;
    script.ThenCancel();
    form_->transfer_button()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form_->transfer_button(), Qt::Key_Return);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QVERIFY(!LibraryMapped());
    QVERIFY(sim.Calls().empty());
    ExpectIdle();
  }
};

ACQ_UI_TEST_MAIN(TransferTest)
#include "transfer_test.moc"
