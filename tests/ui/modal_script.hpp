// SPDX-License-Identifier: MIT
#pragma once
// Answers the modal windows (message boxes, the save dialog) that an action
// opens, in the order the test expects them, so that a test never waits on a
// window that nobody closes.
//
// A timer polls for the active modal window; it runs inside the nested event
// loop of whichever box or dialog is open. A window that the script did not
// expect is closed and noted; a window that a step leaves open is closed after
// a bounded number of polls and noted as well.

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace acq::test {

// The application's override cursor, Qt::BitmapCursor standing for none.
inline Qt::CursorShape OverrideShape() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr ? cursor->shape() : Qt::BitmapCursor;
}

// What a test saw of one message box.
struct SeenBox {
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QStringList buttons;
  bool ok_is_default = false;
  bool ok_is_escape = false;
  Qt::WindowModality modality = Qt::NonModal;
  Qt::CursorShape cursor = Qt::BitmapCursor;  // the override cursor while it is open
  QRect frame;                                // outer frame on the screen
  QRect screen;
  int ok_centre_offset = 0;  // the OK button's centre less the box's, across
};

inline SeenBox Describe(QMessageBox& box) {
  SeenBox seen;
  seen.caption = box.windowTitle();
  seen.icon = box.icon();
  seen.text = box.text();
  for (QAbstractButton* button : box.buttons()) {
    seen.buttons << button->text();
  }
  QAbstractButton* only = box.buttons().size() == 1 ? box.buttons().first() : nullptr;
  seen.ok_is_default = only != nullptr && box.defaultButton() == only;
  seen.ok_is_escape = only != nullptr && box.escapeButton() == only;
  if (only != nullptr) {
    seen.ok_centre_offset = only->mapTo(&box, only->rect().center()).x() - box.rect().center().x();
  }
  seen.modality = box.windowModality();
  seen.cursor = OverrideShape();
  seen.frame = box.frameGeometry();
  seen.screen = box.screen() != nullptr ? box.screen()->geometry() : QRect();
  return seen;
}

// How a test closes a message box.
enum class CloseBy { kOk, kEnter, kEscape, kFrame };

inline void CloseBox(QMessageBox& box, CloseBy how) {
  switch (how) {
    case CloseBy::kOk:
      box.buttons().first()->click();
      break;
    case CloseBy::kEnter: {
      QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(target, &release);
      break;
    }
    case CloseBy::kEscape: {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&box, &press);
      break;
    }
    case CloseBy::kFrame:
      // As the frame's close button does: a close request from the system.
      box.windowHandle()->close();
      break;
  }
}

// What a test saw of one showing of the save dialog.
struct SeenDialog {
  QString title;
  QStringList name_filters;
  QString selected_filter;
  QString default_suffix;
  QString accept_label;
  QString offered;  // the file the dialog proposes when it opens
  QString directory;
  bool confirms_overwrite = true;
  bool save_mode = false;
  bool any_file = false;
  Qt::WindowModality modality = Qt::NonModal;
};

inline SeenDialog Describe(QFileDialog& dialog) {
  SeenDialog seen;
  seen.title = dialog.windowTitle();
  seen.name_filters = dialog.nameFilters();
  seen.selected_filter = dialog.selectedNameFilter();
  seen.default_suffix = dialog.defaultSuffix();
  seen.accept_label = dialog.labelText(QFileDialog::Accept);
  const QStringList files = dialog.selectedFiles();
  seen.offered = files.isEmpty() ? QString() : files.first();
  seen.directory = dialog.directory().absolutePath();
  seen.confirms_overwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
  seen.save_mode = dialog.acceptMode() == QFileDialog::AcceptSave;
  seen.any_file = dialog.fileMode() == QFileDialog::AnyFile;
  seen.modality = dialog.windowModality();
  return seen;
}

class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget& modal)>;

  // How many polls a step may leave its window open before it is forced shut.
  static constexpr int kPollsBeforeForcing = 2000;  // 10 s at one poll per 5 ms

  ModalScript() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  // The next modal window that opens is handed to `step`, which closes it.
  ModalScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }

  // A message box: described in `boxes`, then closed.
  ModalScript& ThenBox(CloseBy how = CloseBy::kOk) {
    return Then([this, how](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      if (box == nullptr) {
        Unexpected(modal);
        return;
      }
      boxes.push_back(Describe(*box));
      CloseBox(*box, how);
    });
  }

  // The save dialog: described in `dialogs`, then confirmed with `path`,
  // typed into its name field as a user would (selectFile leaves the field
  // as it is while it has the focus, which a dialog may have given it by now).
  ModalScript& ThenSave(const QString& path) {
    return ThenDialog([path](QFileDialog& dialog) {
      dialog.selectFile(path);
      if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(path);
      }
      static_cast<QDialog&>(dialog).accept();
    });
  }

  // The save dialog: described in `dialogs`, then cancelled.
  ModalScript& ThenCancel() {
    return ThenDialog([](QFileDialog& dialog) { dialog.reject(); });
  }

  // The save dialog: described in `dialogs`, then answered by `answer`.
  ModalScript& ThenDialog(std::function<void(QFileDialog&)> answer) {
    return Then([this, answer = std::move(answer)](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      if (dialog == nullptr) {
        Unexpected(modal);
        return;
      }
      dialogs.push_back(Describe(*dialog));
      answer(*dialog);
    });
  }

  // Every step has run and nothing else opened.
  bool Done() const { return steps_.empty() && unexpected_.isEmpty(); }
  // For a failure message: what is left and what came unasked.
  QString Report() const {
    return QStringLiteral("%1 step(s) left; unexpected: [%2]")
        .arg(steps_.size())
        .arg(unexpected_.join(QStringLiteral(", ")));
  }

  std::vector<SeenBox> boxes;
  std::vector<SeenDialog> dialogs;

 private:
  static void Shut(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal); box != nullptr && !box->buttons().isEmpty()) {
      box->buttons().first()->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
      dialog->reject();
    } else {
      modal.close();
    }
  }

  void Unexpected(QWidget& modal) {
    QString what = QString::fromLatin1(modal.metaObject()->className());
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
      what += QStringLiteral(" \"%1\": \"%2\"").arg(box->windowTitle(), box->text());
    }
    unexpected_ << what;
    Shut(modal);
  }

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      return;
    }
    if (modal == current_) {
      if (++polls_on_current_ == kPollsBeforeForcing) {
        unexpected_ << QStringLiteral("left open: ") + modal->metaObject()->className();
        Shut(*modal);
      }
      return;
    }
    current_ = modal;
    polls_on_current_ = 0;
    if (steps_.empty()) {
      Unexpected(*modal);
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(*modal);
  }

  QTimer timer_;
  std::deque<Step> steps_;
  QPointer<QWidget> current_;
  int polls_on_current_ = 0;
  QStringList unexpected_;
};

}  // namespace acq::test
