// SPDX-License-Identifier: MIT
#include "qt_shell.hpp"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QShowEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "common/interruption.hpp"
#include "placement.hpp"
#include "ui/form/screen_position.hpp"

namespace acq {
namespace {

// A message box is centred on the whole screen rather than on a window.
using CentredBox = PlacedAtFirstShow<QMessageBox>;

}  // namespace

QString BoxText(const std::string& text) {
  QString shown = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

void QtShell::ShowBox(const QString& caption, QMessageBox::Icon icon, const QString& text) {
  if (InterruptionPending()) {
    // The program is ending at a signal's request: no box waits for a user
    // now. Its text goes to standard error, where the signal likely came from.
    const QByteArray line = (caption + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    return;
  }
  CentredBox box(form::kCentredTopDivisor);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setWindowTitle(caption);
  box.setIcon(icon);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);

  // The arrow while the box is open, then the cursor that was set before
  // (the hourglass of a running transfer, for instance).
  const bool cursor_set = QApplication::overrideCursor() != nullptr;
  if (cursor_set) {
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ExecModal(box);
  if (cursor_set) {
    QApplication::restoreOverrideCursor();
  }
}

void QtShell::ErrorBox(const std::string& text) {
  ShowBox(QStringLiteral("Erreur"), QMessageBox::Critical, BoxText(text));
}

void QtShell::InformationBox(const std::string& text) {
  ShowBox(QStringLiteral("Information"), QMessageBox::Information, BoxText(text));
}

void QtShell::NoticeBox(const std::string& text) {
  ShowBox(QString::fromUtf8(kApplicationTitle), QMessageBox::NoIcon, BoxText(text));
}

void QtShell::ExceptionBox(const std::string& text) {
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    grabber->releaseMouse();
  }
  ShowBox(QString::fromUtf8(kApplicationTitle), QMessageBox::Critical, BoxText(text));
}

void QtShell::Stop() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    window->hide();
  }
  // Destroying a window does not raise its close event: OnClosed stays out.
  delete main_window_.data();
  std::fflush(nullptr);
  RaisePendingInterruption();  // a signal asked for the end: the process ends by it
  std::_Exit(InterruptionPending() ? InterruptedExitCode() : 0);
}

}  // namespace acq
