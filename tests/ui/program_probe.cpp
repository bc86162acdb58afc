// The program as it starts, runs and stops (the application start, Form1,
// the event loop and the stop), driven from inside by a script instead of a
// user. The shell test runs it as a child process and reads what it prints on
// standard output, one line per event:
//
//   started library=<none|loaded> title=<application title> caption=<window caption>
//   box|<caption>|<icon>|<cursor>|<text, new lines as \n>
//   OnClosed mapped=<yes|no>      (whether the driver library is still mapped)
//   Form1 destroyed
//
// ACQ_PROBE names what the script does once the window is shown:
//   quit-button   click "&Quitter"
//   frame-close   the frame's close button
//   alt-f4        Alt+F4
//   transfer-quit a transfer into ACQ_PROBE_FILE, then "&Quitter"
//   transfer      a transfer into ACQ_PROBE_FILE and nothing else (for the
//                 fatal failures, which end the program themselves)

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>


#include <cstdio>
#include <cstdlib>

#include "application.hpp"
#include "gpib/gpib_driver.hpp"
#include "main_window.hpp"
#include "library_probe.hpp"
#include "modal_script.hpp"

namespace {

void Say(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

QString IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::NoIcon:
      return QStringLiteral("none");
    case QMessageBox::Information:
      return QStringLiteral("information");
    case QMessageBox::Warning:
      return QStringLiteral("warning");
    case QMessageBox::Critical:
      return QStringLiteral("stop");
    case QMessageBox::Question:
      return QStringLiteral("question");
  }
  return QStringLiteral("?");
}

QString CursorName(Qt::CursorShape shape) {
  switch (shape) {
    case Qt::BitmapCursor:
      return QStringLiteral("default");
    case Qt::ArrowCursor:
      return QStringLiteral("arrow");
    case Qt::WaitCursor:
      return QStringLiteral("hourglass");
    default:
      return QString::number(shape);
  }
}

using acq::test::LibraryMapped;

// Prints the box and closes it with its OK button.
void AnswerBox(QWidget& modal) {
  auto* box = qobject_cast<QMessageBox*>(&modal);
  if (box == nullptr) {
    Say(QStringLiteral("unexpected ") + modal.metaObject()->className());
    modal.close();
    return;
  }
  const acq::test::SeenBox seen = acq::test::Describe(*box);
  QString text = seen.text;
  text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  Say(QStringLiteral("box|%1|%2|%3|%4")
          .arg(seen.caption, IconName(seen.icon), CursorName(seen.cursor), text));
  acq::test::CloseBox(*box, acq::test::CloseBy::kOk);
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = QString::fromLocal8Bit(qgetenv("ACQ_PROBE"));
  const QString file = QString::fromLocal8Bit(qgetenv("ACQ_PROBE_FILE"));

  return acq::RunApplication(argc, argv, [&](acq::MainWindow& form) {
    Say(QStringLiteral("started library=%1 title=%2 caption=%3 direction=%4")
            .arg(acq::GpibLibrary == nullptr ? "none" : "loaded", QApplication::applicationName(),
                 form.windowTitle(),
                 form.layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr"));
    QObject::connect(&form, &acq::MainWindow::closed, [] {
      Say(QStringLiteral("OnClosed mapped=%1").arg(LibraryMapped() ? "yes" : "no"));
    });
    QObject::connect(&form, &QObject::destroyed, [] { Say(QStringLiteral("Form1 destroyed")); });

    // Lives as long as the application; answers the save dialog with the
    // file, then any box (a fatal failure shows four).
    auto* script = new acq::test::ModalScript;
    script->setParent(qApp);
    if (mode.startsWith(QLatin1String("transfer"))) {
      script->ThenSave(file);
      for (int i = 0; i < 8; ++i) {
        script->Then(AnswerBox);
      }
    }

    QTimer::singleShot(0, &form, [&form, mode] {
      if (mode == QLatin1String("quit-button")) {
        form.quit_button()->click();
      } else if (mode == QLatin1String("frame-close")) {
        form.windowHandle()->close();
      } else if (mode == QLatin1String("alt-f4")) {
        QTest::keyClick(form.focusWidget(), Qt::Key_F4, Qt::AltModifier);
      } else if (mode.startsWith(QLatin1String("transfer"))) {
        QTest::mouseClick(form.transfer_button(), Qt::LeftButton);
        Say(QStringLiteral("transfer ended"));
        if (mode == QLatin1String("transfer-quit")) {
          QTest::mouseClick(form.quit_button(), Qt::LeftButton);
        }
      } else {
        Say(QStringLiteral("unknown ACQ_PROBE: ") + mode);
        std::exit(2);
      }
    });
  });
}
