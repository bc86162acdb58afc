// The application around the window: its settings, the message boxes, the
// exception box, and the program's start and stop, which run in a child
// process (program_probe) because the stop ends the process.

#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>
#include <string>

#include "common/boxes.hpp"
#include "common/errors.hpp"
#include "main_window.hpp"
#include "modal_script.hpp"
#include "ui_test_main.hpp"

using acq::test::CloseBy;
using acq::test::ModalScript;
using acq::test::OverrideShape;
using acq::test::SeenBox;

namespace {

enum class BoxKind { kError, kInformation, kNotice, kException, kStdException };

void Show(BoxKind kind, const std::string& text) {
  switch (kind) {
    case BoxKind::kError:
      acq::ShowErrorBox(text);
      break;
    case BoxKind::kInformation:
      acq::ShowInformationBox(text);
      break;
    case BoxKind::kNotice:
      acq::ShowNotice(text);
      break;
    case BoxKind::kException:
      // An exception escaping an event handler, as the event loop gets it.
      acq::RunHandler([&] { throw acq::EConvertError(text); });
      break;
    case BoxKind::kStdException:
      acq::RunHandler([&] { throw std::runtime_error(text); });
      break;
  }
}

struct ProbeRun {
  int exit_code = -1;
  bool finished = false;
  QStringList lines;
  QString errors;
};

// Runs the program under the probe's script; never waits more than a minute.
ProbeRun RunProbe(const QString& mode, const QString& scenario, const QString& file = QString(),
                  const QStringList& arguments = QStringList()) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ACQ_PROBE"), mode);
  env.insert(QStringLiteral("ACQ_PROBE_FILE"), file);
  env.insert(QStringLiteral("ACQ3091_SIM"), scenario);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ACQ_PROBE_PATH), arguments);
  ProbeRun run;
  if (!process.waitForStarted(10000)) {
    run.errors = process.errorString();
    return run;
  }
  run.finished = process.waitForFinished(60000);
  if (!run.finished) {
    process.kill();
    process.waitForFinished(10000);
  }
  run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                        Qt::SkipEmptyParts);
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The program ended by itself with exit code 0, after starting as it always
// does: nothing touches the driver before the first transfer, the title and
// caption are the program's own.
void ExpectStartedAndEnded(const ProbeRun& run) {
  QVERIFY2(run.finished, qPrintable(run.lines.join('\n') + run.errors));
  QCOMPARE(run.exit_code, 0);
  QVERIFY2(!run.lines.isEmpty(), qPrintable(run.errors));
  QCOMPARE(run.lines.first(),
           QStringLiteral("started library=none title=Nicolet 3091 "
                          "caption=Acquisition du Nicolet 3091 direction=ltr"));
}

}  // namespace

Q_DECLARE_METATYPE(BoxKind)
Q_DECLARE_METATYPE(CloseBy)

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    while (QApplication::overrideCursor() != nullptr) {
      QApplication::restoreOverrideCursor();
    }
  }

  void application_settings() {
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Nicolet 3091"));
    // No display name of its own: Qt would add it to every box's caption.
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Nicolet 3091"));
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    for (int size : {16, 32, 48}) {
      QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    }
    // Qt's own texts in French.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
  }

  void boxes_data() {
    QTest::addColumn<BoxKind>("kind");
    QTest::addColumn<QByteArray>("text");  // as the program hands it over, UTF-8
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("shown");

    QTest::newRow("error") << BoxKind::kError << QByteArray("LoadLibrary FAILED!  126")
                           << "Erreur" << QMessageBox::Critical << "LoadLibrary FAILED!  126";
    QTest::newRow("error, blanks kept") << BoxKind::kError << QByteArray("ibsta ===> ")
                                        << "Erreur" << QMessageBox::Critical << "ibsta ===> ";
    QTest::newRow("information, one line per carriage return")
        << BoxKind::kInformation << QByteArray(acq::form::kAboutText) << "Information"
        << QMessageBox::Information
        << "Programme de transfert depuis \nle Nicolet NIC 3091\nsous Win32 par GPIB";
    QTest::newRow("CR LF is one new line") << BoxKind::kInformation << QByteArray("a\r\nb\rc")
                                           << "Information" << QMessageBox::Information
                                           << "a\nb\nc";
    QTest::newRow("notice: the title, no icon")
        << BoxKind::kNotice << QByteArray("Mauvais mod\xC3\xA8le") << "Nicolet 3091"
        << QMessageBox::NoIcon << "Mauvais modèle";
    QTest::newRow("exception: message and a full stop")
        << BoxKind::kException << QByteArray("'1x' n'est pas une valeur enti\xC3\xA8re correcte")
        << "Nicolet 3091" << QMessageBox::Critical
        << "'1x' n'est pas une valeur entière correcte.";
    QTest::newRow("exception ending in a full stop gets another")
        << BoxKind::kException << QByteArray("Fin.") << "Nicolet 3091" << QMessageBox::Critical
        << "Fin..";
    QTest::newRow("exception with an empty message") << BoxKind::kException << QByteArray()
                                                     << "Nicolet 3091" << QMessageBox::Critical
                                                     << ".";
    QTest::newRow("exception of the standard library")
        << BoxKind::kStdException << QByteArray("bad_alloc") << "Nicolet 3091"
        << QMessageBox::Critical << "bad_alloc.";
  }

  void boxes() {
    QFETCH(BoxKind, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, caption);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, shown);

    ModalScript script;
    script.ThenBox();
    Show(kind, text.toStdString());
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    const SeenBox& box = script.boxes.at(0);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.text, shown);
    // One "OK", which is both what Enter and what Escape press.
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(box.ok_is_default);
    QVERIFY(box.ok_is_escape);
    // Centred below the text (a pixel either way for rounding).
    QVERIFY2(qAbs(box.ok_centre_offset) <= 1, qPrintable(QString::number(box.ok_centre_offset)));
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // Centred on the screen, frame included.
    QCOMPARE(box.frame.left(), qMax(0, (box.screen.width() - box.frame.width()) / 2));
    QCOMPARE(box.frame.top(), qMax(0, (box.screen.height() - box.frame.height()) / 2));
  }

  void closing_a_box_data() {
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("OK") << CloseBy::kOk;
    QTest::newRow("Enter") << CloseBy::kEnter;
    QTest::newRow("Escape") << CloseBy::kEscape;
    QTest::newRow("frame close button") << CloseBy::kFrame;
  }

  void closing_a_box() {
    QFETCH(CloseBy, how);
    // Each way of closing returns to the caller in the same way; the next
    // box of a series comes only once the one before has gone.
    ModalScript script;
    script.ThenBox(how).ThenBox(how);
    acq::ShowErrorBox("premier");
    QCOMPARE(script.boxes.size(), std::size_t{1});
    acq::ShowErrorBox("second");
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(script.boxes.at(1).text, QStringLiteral("second"));
  }

  void cursor_while_a_box_is_open() {
    // During a transfer: the arrow while the box is open, the hourglass after.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    {
      ModalScript script;
      script.ThenBox().ThenBox();
      acq::ShowErrorBox("2-ibrd error  ibsta = $C100  iberr = 6");
      QCOMPARE(OverrideShape(), Qt::WaitCursor);
      acq::RunHandler([] { throw acq::EConvertError("x"); });
      QCOMPARE(OverrideShape(), Qt::WaitCursor);
      QVERIFY2(script.Done(), qPrintable(script.Report()));
      QCOMPARE(script.boxes.at(0).cursor, Qt::ArrowCursor);
      QCOMPARE(script.boxes.at(1).cursor, Qt::ArrowCursor);
    }
    QApplication::restoreOverrideCursor();
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);

    // Without a cursor of the program's own, the box adds none.
    ModalScript plain;
    plain.ThenBox();
    acq::ShowInformationBox("x");
    QVERIFY2(plain.Done(), qPrintable(plain.Report()));
    QCOMPARE(plain.boxes.at(0).cursor, Qt::BitmapCursor);
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
  }

  void exception_in_a_handler_of_the_window() {
    // The exception ends the handler it escapes, and the window goes on.
    acq::MainWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ModalScript script;
    script.ThenBox().ThenBox();
    bool went_on = false;
    acq::RunHandler([&] {
      throw acq::EInOutError(5, "Accès refusé");
      went_on = true;
    });
    QVERIFY(!went_on);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The program goes on: the next click is handled as usual.
    QTest::mouseClick(form.about_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(script.boxes.at(0).caption, QStringLiteral("Nicolet 3091"));
    QCOMPARE(script.boxes.at(0).icon, QMessageBox::Critical);
    QCOMPARE(script.boxes.at(0).text, QStringLiteral("Accès refusé."));
    QCOMPARE(script.boxes.at(1).caption, QStringLiteral("Information"));
    QVERIFY(form.isVisible());
  }

  // ------------------------------------------------- start and stop of the program

  void program_start_and_stop_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("expected");  // the probe's lines after "started ..."

    const QString ended = QStringLiteral("transfer ended");
    QTest::newRow("Quitter") << "quit-button" << ""
                             << QStringList{"OnClosed mapped=no", "Form1 destroyed"};
    QTest::newRow("frame close button") << "frame-close" << ""
                                        << QStringList{"OnClosed mapped=no", "Form1 destroyed"};
    QTest::newRow("Alt+F4") << "alt-f4" << ""
                            << QStringList{"OnClosed mapped=no", "Form1 destroyed"};
    // The transfer bound the driver; closing released it.
    QTest::newRow("transfer, then Quitter")
        << "transfer-quit" << "" << QStringList{ended, "OnClosed mapped=no", "Form1 destroyed"};
    // The notice does not stop the transfer.
    QTest::newRow("wrong model, then Quitter")
        << "transfer-quit" << "model=2"
        << QStringList{"box|Nicolet 3091|none|default|Mauvais modèle", ended,
                       "OnClosed mapped=no", "Form1 destroyed"};
    // A fatal failure: four error boxes, the windows destroyed without the
    // close event, exit code 0.
    QTest::newRow("the instrument cannot be opened")
        << "transfer" << "ibdev=fail"
        << QStringList{"box|Erreur|stop|default|1-ibdev error  ibsta = $8000  iberr = 0",
                       "box|Erreur|stop|default|ibsta ===>   ERR",
                       "box|Erreur|stop|default|iberr ===>   EDVR",
                       "box|Erreur|stop|default|ibcntl = 0", "Form1 destroyed"};
    // During the samples the hourglass is set; each box shows the arrow.
    QTest::newRow("a sample read fails")
        << "transfer" << "read_error=1:17"
        << QStringList{"box|Erreur|stop|arrow|2-ibrd error  ibsta = $C100  iberr = 6",
                       "box|Erreur|stop|arrow|ibsta ===>   ERR  TMO  CMPL",
                       "box|Erreur|stop|arrow|iberr ===>   EABO",
                       "box|Erreur|stop|arrow|ibcntl = 0", "Form1 destroyed"};
  }

  void program_start_and_stop() {
    QFETCH(QString, mode);
    QFETCH(QString, scenario);
    QFETCH(QStringList, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("acquisition.txt"));
    const ProbeRun run = RunProbe(mode, scenario, file);
    ExpectStartedAndEnded(run);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.lines.mid(1), expected);
    if (mode.startsWith(QLatin1String("transfer"))) {
      QVERIFY(QFile::exists(file));
    }
  }

  // The program has no command line: Qt's own options change nothing either.
  void command_line_changes_nothing() {
    const ProbeRun run =
        RunProbe(QStringLiteral("quit-button"), QString(), QString(),
                 {QStringLiteral("-qwindowtitle"), QStringLiteral("Bidule"),
                  QStringLiteral("-reverse"), QStringLiteral("-style"), QStringLiteral("windows")});
    ExpectStartedAndEnded(run);
  }
};

ACQ_UI_TEST_MAIN(ShellTest)
#include "shell_test.moc"
