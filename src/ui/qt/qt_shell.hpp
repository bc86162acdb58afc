// SPDX-License-Identifier: MIT
#pragma once
// The message boxes and the stop of the program, in Qt.

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <string>

#include "common/shell.hpp"

class QWidget;

namespace acq {

// The text of a box as Qt shows it: from the 8-bit platform encoding, each
// carriage return (alone or before a line feed) starting a new line.
QString BoxText(const std::string& text);

class QtShell final : public Shell {
 public:
  // The main window, which the stop destroys.
  void SetMainWindow(QWidget* window) { main_window_ = window; }

  void ErrorBox(const std::string& text) override;
  void InformationBox(const std::string& text) override;
  void NoticeBox(const std::string& text) override;
  void ExceptionBox(const std::string& text) override;
  // Hides the windows and destroys the main window without its close event,
  // then ends the process with exit code 0 or, while an interruption is
  // pending, by its signal.
  [[noreturn]] void Stop() override;

  // One modal box: the caption, the icon, the text and one "OK" button that
  // Enter, Escape and the frame's close button all act as. Centred on the
  // screen; the arrow cursor while it is open. While an interruption is
  // pending, "Caption: text" on standard error instead.
  static void ShowBox(const QString& caption, QMessageBox::Icon icon, const QString& text);

 private:
  QPointer<QWidget> main_window_;
};

}  // namespace acq
