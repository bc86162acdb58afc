// SPDX-License-Identifier: MIT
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
//                 fatal failures, which end the program themselves, and for
//                 a signal during the transfer)
//   transfer-idle a transfer into ACQ_PROBE_FILE, then "idle" and nothing more
//   idle          "idle" and nothing more
//   two-transfers-quit
//                 two transfers into ACQ_PROBE_FILE, each followed by the
//                 line "cwd <current folder>", then "&Quitter"
//   dialog-open   "&Transfert", and the save dialog left open
//   about-open    "&A propos", and its box left open
//   transfer-box-open
//                 a transfer into ACQ_PROBE_FILE whose first box is left open
//
// A window left open is announced as "open <class name>", for a test that
// then signals the program. ACQ_PROBE_OPTIONS=two-channels ticks "&Deux
// voies" first.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>


#include <cstdio>
#include <cstdlib>

#include "application.hpp"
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

// Announces the modal window and leaves it open.
void LeaveOpen(QWidget& modal) {
  Say(QStringLiteral("open ") + QString::fromLatin1(modal.metaObject()->className()));
}

// Clicks "&Transfert"; the transfer runs to its end inside the click.
void Transfer(acq::MainWindow& form) {
  QTest::mouseClick(form.transfer_button(), Qt::LeftButton);
  Say(QStringLiteral("transfer ended"));
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = QString::fromLocal8Bit(qgetenv("ACQ_PROBE"));
  const QString file = QString::fromLocal8Bit(qgetenv("ACQ_PROBE_FILE"));

  return acq::RunApplication(argc, argv, [&](acq::MainWindow& form) {
    Say(QStringLiteral("started library=%1 title=%2 caption=%3 direction=%4")
            .arg(LibraryMapped() ? "loaded" : "none", QApplication::applicationName(),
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
    if (mode == QLatin1String("dialog-open") || mode == QLatin1String("about-open")) {
      script->Then(LeaveOpen);
    } else if (mode == QLatin1String("transfer-box-open")) {
      script->ThenSave(file).Then(LeaveOpen);
    } else if (mode == QLatin1String("two-transfers-quit")) {
      script->ThenSave(file).ThenSave(file);
    } else if (mode.startsWith(QLatin1String("transfer"))) {
      script->ThenSave(file);
    }
    for (int i = 0; i < 8; ++i) {
      script->Then(AnswerBox);
    }
    if (qgetenv("ACQ_PROBE_OPTIONS") == "two-channels") {
      form.two_channel_box()->setChecked(true);
    }

    QTimer::singleShot(0, &form, [&form, mode] {
      if (mode == QLatin1String("quit-button")) {
        form.quit_button()->click();
      } else if (mode == QLatin1String("frame-close")) {
        form.windowHandle()->close();
      } else if (mode == QLatin1String("alt-f4")) {
        QTest::keyClick(form.focusWidget(), Qt::Key_F4, Qt::AltModifier);
      } else if (mode == QLatin1String("idle")) {
        Say(QStringLiteral("idle"));
      } else if (mode == QLatin1String("dialog-open")) {
        Transfer(form);
      } else if (mode == QLatin1String("about-open")) {
        QTest::mouseClick(form.about_button(), Qt::LeftButton);
      } else if (mode == QLatin1String("two-transfers-quit")) {
        for (int i = 0; i < 2; ++i) {
          Transfer(form);
          Say(QStringLiteral("cwd ") + QDir::currentPath());
        }
        QTest::mouseClick(form.quit_button(), Qt::LeftButton);
      } else if (mode.startsWith(QLatin1String("transfer"))) {
        Transfer(form);
        if (mode == QLatin1String("transfer-quit")) {
          QTest::mouseClick(form.quit_button(), Qt::LeftButton);
        } else if (mode == QLatin1String("transfer-idle")) {
          Say(QStringLiteral("idle"));
        }
      } else {
        Say(QStringLiteral("unknown ACQ_PROBE: ") + mode);
        std::exit(2);
      }
    });
  });
}
