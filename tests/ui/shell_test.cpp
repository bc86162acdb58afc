// SPDX-License-Identifier: MIT
// The application around the window: its settings, the message boxes, the
// exception box, and the program's start and stop, which run in a child
// process (program_probe) because the stop ends the process.

#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>

#include "common/shell.hpp"
#include "common/errors.hpp"
#include "main_window.hpp"
#include "modal_script.hpp"
#include "support/file_lines.hpp"
#include "support/sim_scenario.hpp"
#include "ui_test_main.hpp"
#include "support/test_paths.hpp"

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
      acq::RunHandler([&] { throw acq::ConversionError(text); });
      break;
    case BoxKind::kStdException:
      acq::RunHandler([&] { throw std::runtime_error(text); });
      break;
  }
}

struct ProbeRun {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // the signal that ended it, 0 when it exited
  bool finished = false;
  QStringList lines;
  QString errors;
  // The lines of standard error that are boxes ("Caption: text"), without
  // Qt's own warnings.
  QString BoxLines() const {
    QString boxes;
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      for (const char* caption : {"Erreur: ", "Information: ", "Nicolet 3091: "}) {
        if (line.startsWith(QLatin1String(caption))) {
          boxes += line + QLatin1Char('\n');
        }
      }
    }
    return boxes;
  }
};

// The program run under the probe's script, as a child that a test may
// signal while it runs. The child starts with the default action for the
// interruption signals, whatever the test inherited.
class Probe {
 public:
  // `env` entries are added to the probe's environment, or replace them.
  Probe(const QString& mode, const QString& scenario, const QString& file = QString(),
        const QStringList& arguments = QStringList(),
        const QMap<QString, QString>& env = QMap<QString, QString>(),
        const QString& folder = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ACQ_PROBE"), mode);
    environment.insert(QStringLiteral("ACQ_PROBE_FILE"), file);
    environment.insert(QStringLiteral("ACQ3091_SIM"), scenario);
    for (auto it = env.begin(); it != env.end(); ++it) {
      environment.insert(it.key(), it.value());
    }
    process_.setProcessEnvironment(environment);
    if (!folder.isEmpty()) {
      process_.setWorkingDirectory(folder);
    }
    process_.setChildProcessModifier([] {
      for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, SIG_DFL);
      }
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    process_.start(QStringLiteral(ACQ_PROBE_PATH), arguments);
    started_ = process_.waitForStarted(10000);
  }
  ~Probe() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }

  // Waits, for at most a minute, until the probe has printed `line`.
  bool WaitForLine(const QString& line) {
    return WaitUntil([&] { return lines_.contains(line); });
  }

  // Waits, for at most a minute, until `done` holds while the probe runs.
  bool WaitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(60000);
    while (started_ && !done()) {
      if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
        return false;
      }
      process_.waitForReadyRead(10);
      ReadLines();
    }
    return started_;
  }

  // Signals the probe while it runs (never pid 0, which is the whole group).
  void Signal(int signal) {
    const qint64 pid = process_.processId();
    if (process_.state() == QProcess::Running && pid > 0) {
      ::kill(static_cast<pid_t>(pid), signal);
    }
  }

  // Waits for the end, for at most a minute.
  ProbeRun Finish() {
    ProbeRun run;
    if (!started_) {
      run.errors = process_.errorString();
      return run;
    }
    run.finished = process_.waitForFinished(60000);
    if (!run.finished) {
      process_.kill();
      process_.waitForFinished(10000);
    }
    ReadLines();
    if (process_.exitStatus() == QProcess::NormalExit) {
      run.exit_code = process_.exitCode();
    } else {
      run.signal = process_.exitCode();  // Qt gives the signal's number there
    }
    run.lines = lines_;
    run.errors = QString::fromUtf8(process_.readAllStandardError());
    return run;
  }

 private:
  void ReadLines() {
    while (process_.canReadLine()) {
      lines_ << QString::fromUtf8(process_.readLine()).chopped(1);
    }
  }

  QProcess process_;
  bool started_ = false;
  QStringList lines_;
};

// Runs the program under the probe's script to its end.
ProbeRun RunProbe(const QString& mode, const QString& scenario, const QString& file = QString(),
                  const QStringList& arguments = QStringList()) {
  return Probe(mode, scenario, file, arguments).Finish();
}

bool FileHasBytes(const QString& path) { return QFileInfo(path).size() > 0; }

// The names of the last calls in the simulator's log ("unload" when the
// library was let go of), `count` of them at most.
QStringList LastCalls(const QString& log, int count) {
  QStringList names;
  for (const acq::test::LoggedCall& call : acq::test::ReadSimLog(log.toStdString())) {
    names << QString::fromStdString(call.name);
  }
  return names.mid(qMax(0, names.size() - count));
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
      acq::RunHandler([] { throw acq::ConversionError("x"); });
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
      throw acq::FileError(5, "Accès refusé");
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

  // The window's arguments are answered before the application starts
  // (command_line below): Qt's own options, given to it, change nothing either.
  void command_line_changes_nothing() {
    const ProbeRun run =
        RunProbe(QStringLiteral("quit-button"), QString(), QString(),
                 {QStringLiteral("-qwindowtitle"), QStringLiteral("Bidule"),
                  QStringLiteral("-reverse"), QStringLiteral("-style"), QStringLiteral("windows")});
    ExpectStartedAndEnded(run);
  }

  // The program itself: --version and --help answer without the window, any
  // other argument is refused with the usage; none of them opens the window
  // (which would keep the program running).
  void command_line_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("out");  // its beginning
    QTest::addColumn<QString>("err");  // its beginning
    const QString usage = QStringLiteral("usage : acq3091\n");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("acq3091 " ACQ_PROJECT_VERSION "\n") << QString();
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << usage << QString();
    QTest::newRow("h") << QStringList{QStringLiteral("-h")} << 0 << usage << QString();
    const QString unknown = QStringLiteral("acq3091 : option inconnue\n") + usage;
    const QString other = QStringLiteral("acq3091 : la fenêtre ne prend pas d'autre argument\n") + usage;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << QString() << unknown;
    QTest::newRow("Qt's option") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << 2
                                 << QString() << other;
    QTest::newRow("a file") << QStringList{QStringLiteral("mesure.txt")} << 2 << QString() << other;
    QTest::newRow("version and more")
        << QStringList{QStringLiteral("--version"), QStringLiteral("x")} << 2 << QString() << other;
  }

  void command_line() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess program;
    program.start(QString::fromUtf8(ACQ_TEST_BUILD_DIR) + QStringLiteral("/acq3091"), arguments);
    QVERIFY(program.waitForStarted(10000));
    const bool finished = program.waitForFinished(20000);
    if (!finished) program.kill();
    QVERIFY2(finished, "the window opened");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exit_code);
    // The expected beginning, or nothing at all.
    for (const auto& [got, expected] :
         {std::pair{QString::fromUtf8(program.readAllStandardOutput()), out},
          std::pair{QString::fromUtf8(program.readAllStandardError()), err}}) {
      QVERIFY2(expected.isEmpty() ? got.isEmpty() : got.startsWith(expected), qPrintable(got));
    }
  }

  // ------------------------------------------- SIGTERM, SIGINT, SIGHUP

  void interruption_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("wait_for");  // a line of the probe; empty: the file has bytes
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("expected");  // the probe's lines after "started ..."
    QTest::addColumn<QString>("errors");        // its standard error
    QTest::addColumn<int>("file_lines");        // -1: no file at all
    QTest::addColumn<QStringList>("last_calls");

    const QStringList released{"ibclr", "ibonl", "unload"};
    QTest::newRow("idle, no driver loaded yet")
        << "idle" << "" << "idle" << SIGINT
        << QStringList{"idle", "OnClosed mapped=no", "Form1 destroyed"} << "" << -1
        << QStringList{};
    QTest::newRow("idle after a transfer")
        << "transfer-idle" << "" << "idle" << SIGTERM
        << QStringList{"transfer ended", "idle", "OnClosed mapped=no", "Form1 destroyed"} << ""
        << 4008 + 8 << released;
    // The first channel's header block has begun to reach the file: the
    // second channel is being read. The transfer ends as an error does,
    // whose message nobody is left to close; then the window closes.
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}}) {
      QTest::newRow(qPrintable(QStringLiteral("during a transfer, ") + name))
          << "transfer" << "latency_us=500" << "" << signal
          << QStringList{"OnClosed mapped=no", "transfer ended", "Form1 destroyed"}
          << "Nicolet 3091: Transfert interrompu.\n" << 8 << released;
    }
    // Closed as a cancel: no file, no driver.
    QTest::newRow("save dialog open")
        << "dialog-open" << "" << "open QFileDialog" << SIGHUP
        << QStringList{"open QFileDialog", "OnClosed mapped=no", "transfer ended",
                       "Form1 destroyed"}
        << "" << -1 << QStringList{};
    QTest::newRow("about box open")
        << "about-open" << "" << "open QMessageBox" << SIGTERM
        << QStringList{"open QMessageBox", "OnClosed mapped=no", "Form1 destroyed"} << "" << -1
        << QStringList{};
    // A fatal failure's first box: the others go to standard error, the
    // failure's own release follows (offline, library let go), and the
    // program ends by the signal rather than with its usual 0.
    QTest::newRow("a fatal failure's box open")
        << "transfer-box-open" << "read_error=1:17" << "open QMessageBox" << SIGTERM
        << QStringList{"open QMessageBox", "Form1 destroyed"}
        << "Erreur: ibsta ===>   ERR  TMO  CMPL\nErreur: iberr ===>   EABO\nErreur: ibcntl = 0\n"
        << 0 << QStringList{"ibrd", "ibonl", "unload"};
  }

  void interruption() {
    QFETCH(QString, mode);
    QFETCH(QString, scenario);
    QFETCH(QString, wait_for);
    QFETCH(int, signal);
    QFETCH(QStringList, expected);
    QFETCH(QString, errors);
    QFETCH(int, file_lines);
    QFETCH(QStringList, last_calls);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("acquisition.txt"));
    const QString log = folder.filePath(QStringLiteral("sim.log"));
    QString settings = QStringLiteral("log=") + log;
    if (!scenario.isEmpty()) {
      settings += QLatin1Char(';') + scenario;
    }
    Probe probe(mode, settings, file, {}, {{QStringLiteral("ACQ_PROBE_OPTIONS"), QStringLiteral("two-channels")}});
    if (wait_for.isEmpty()) {
      QVERIFY(probe.WaitUntil([&] { return FileHasBytes(file); }));
    } else {
      if (!probe.WaitForLine(wait_for)) {
        QFAIL(qPrintable(probe.Finish().lines.join('\n')));
      }
    }
    probe.Signal(signal);
    const ProbeRun run = probe.Finish();

    QVERIFY2(run.finished, qPrintable(run.lines.join('\n') + run.errors));
    QCOMPARE(run.signal, signal);
    QVERIFY(!run.lines.isEmpty());
    QVERIFY(run.lines.first().startsWith(QLatin1String("started ")));
    QCOMPARE(run.lines.mid(1), expected);
    QCOMPARE(run.BoxLines(), errors);
    if (file_lines < 0) {
      QVERIFY(!QFile::exists(file));
    } else {
      // Whole lines only, the file closed.
      const std::string bytes = acq::test::ReadFileBytes(file.toStdString());
      QCOMPARE(acq::test::SplitLines(bytes).size(), static_cast<std::size_t>(file_lines));
      QVERIFY(bytes.empty() || bytes.substr(bytes.size() - 2) == "\r\n");
    }
    QCOMPARE(LastCalls(log, static_cast<int>(last_calls.size())), last_calls);
  }

  void second_interruption_ends_at_once() {
    // Every driver call lasts three seconds: the first request waits for
    // the call under way, the second does not.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("acquisition.txt"));
    Probe probe(QStringLiteral("transfer"), QStringLiteral("latency_us=3000000"), file);
    QVERIFY(probe.WaitUntil([&] { return QFile::exists(file); }));
    probe.Signal(SIGTERM);
    QTest::qSleep(100);
    probe.Signal(SIGINT);
    const ProbeRun run = probe.Finish();
    QVERIFY(run.finished);
    QCOMPARE(run.signal, SIGINT);
    QCOMPARE(run.lines.size(), 1);  // "started ..." and nothing more
    QCOMPARE(run.BoxLines(), QString());
  }

  // ---------------------------------------------- the current folder

  void current_folder_stays_data() {
    QTest::addColumn<QString>("library_path");  // LD_LIBRARY_PATH, relative to the build folder
    QTest::addColumn<bool>("planted");           // a foreign libgpib.so.0 in the data folder

    QTest::newRow("relative library path") << "sim" << false;
    // An empty entry is the current folder to the loader.
    QTest::newRow("empty entry, a library in the data folder")
        << QStringLiteral(":") + QString::fromUtf8(ACQ_TEST_BUILD_DIR) + QStringLiteral("/sim") << true;
  }

  void current_folder_stays() {
    QFETCH(QString, library_path);
    QFETCH(bool, planted);

    // The data go to another folder than the one the program started in;
    // the driver is still found as it was at the first transfer, and
    // nothing from the data folder is loaded.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    if (planted) {
      QVERIFY(QFile::copy(QString::fromUtf8(ACQ_TEST_BUILD_DIR) + QStringLiteral("/sim-noibwait/libgpib.so.0"),
                          data.filePath(QStringLiteral("libgpib.so.0"))));
    }
    const QString file = data.filePath(QStringLiteral("mesure.txt"));
    const QString start = QDir(QString::fromUtf8(ACQ_TEST_BUILD_DIR)).canonicalPath();
    const ProbeRun run =
        Probe(QStringLiteral("two-transfers-quit"), QString(), file, {},
              {{QStringLiteral("LD_LIBRARY_PATH"), library_path}}, start)
            .Finish();
    ExpectStartedAndEnded(run);
    if (QTest::currentTestFailed()) return;
    const QString cwd = QStringLiteral("cwd ") + start;
    // Each transfer loads the driver once more; the close releases it once.
    QCOMPARE(run.lines.mid(1), (QStringList{"transfer ended", cwd, "transfer ended", cwd,
                                            "OnClosed mapped=yes", "Form1 destroyed"}));
    QCOMPARE(acq::test::SplitLines(acq::test::ReadFileBytes(file.toStdString())).size(),
             std::size_t{4008});
  }
};

ACQ_UI_TEST_MAIN(ShellTest)
#include "shell_test.moc"
