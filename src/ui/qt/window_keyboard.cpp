// SPDX-License-Identifier: MIT
#include "window_keyboard.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "main_window.hpp"

namespace acq {
namespace {

// Key presses aimed at the main window's widgets are caught by an application-wide event filter,
// turned into a form::KeyPress, and put to form::ActionForKey together with the window's current
// state. Keys the rules pass on reach the control untouched; the others are carried out here and
// swallowed. Qt may send a ShortcutOverride ahead of the KeyPress, so both get the same decision,
// but only the KeyPress acts. Separately, focus changes inside the window move the default-button
// mark.
Qt::FocusReason ReasonOf(form::FocusMove move) {
  switch (move) {
    case form::FocusMove::kForward:
      return Qt::TabFocusReason;
    case form::FocusMove::kBackward:
      return Qt::BacktabFocusReason;
    case form::FocusMove::kAccelerator:
      return Qt::ShortcutFocusReason;
    case form::FocusMove::kNone:
      break;
  }
  return Qt::OtherFocusReason;
}

}  // namespace

form::KeyPress ReadKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  form::KeyPress press;
  press.shift = modifiers.testFlag(Qt::ShiftModifier);
  // On macOS Qt reports Command as ControlModifier and the Control key as MetaModifier; either one
  // counts as control here.
  press.control = modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
  press.alt = modifiers.testFlag(Qt::AltModifier);
  switch (key.key()) {
    case Qt::Key_Tab:
      press.key = form::Key::kTab;
      break;
    case Qt::Key_Backtab:  // Shift+Tab, as Qt names it
      press.key = form::Key::kTab;
      press.shift = true;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      press.key = form::Key::kEnter;
      break;
    case Qt::Key_Escape:
      press.key = form::Key::kEscape;
      break;
    case Qt::Key_F4:
      press.key = form::Key::kF4;
      break;
    case Qt::Key_Left:
      press.key = form::Key::kLeft;
      break;
    case Qt::Key_Up:
      press.key = form::Key::kUp;
      break;
    case Qt::Key_Right:
      press.key = form::Key::kRight;
      break;
    case Qt::Key_Down:
      press.key = form::Key::kDown;
      break;
    // A key with no case here leaves press.key at the default of form::KeyPress, with the
    // modifiers still filled in.
    default:
      if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        press.key = form::Key::kLetter;
        // Qt's letter codes are consecutive and the same with or without Shift: Key_C is Key_A +
        // 2, which gives 'c'. Shift shows in press.shift only.
        press.letter = static_cast<char>('a' + (key.key() - Qt::Key_A));
      }
      break;
  }
  return press;
}

WindowKeyboard::WindowKeyboard(MainWindow& window) : window_(window) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // `now` is null when the application loses the focus; the mark then stays where it was.
    if (now != nullptr && now->window() == &window_) {
      UpdateDefaultButton();
    }
  });
  // The signal reports later changes only, so the first mark is set by hand.
  UpdateDefaultButton();
  qApp->installEventFilter(this);
}

form::KeyboardState WindowKeyboard::State() const {
  const QWidget* edit = window_.other_separator_edit();
  return {window_.ControlOf(window_.focusWidget()), window_.SelectedItem(),
          edit->isVisible() && edit->isEnabled()};
}

void WindowKeyboard::UpdateDefaultButton() {
  // The window's own focusWidget() is used, which remembers its focused child even while another
  // window is active.
  const form::Control target = form::EnterTarget(window_.ControlOf(window_.focusWidget()));
  for (const form::ControlEntry& entry : form::kControls) {
    if (entry.kind == form::ControlKind::kPushButton) {
      // The whole table is gone through so that the former default button loses its mark as the
      // new one gets it.
      qobject_cast<QPushButton*>(window_.Widget(entry.control))->setDefault(entry.control == target);
    }
  }
}

void WindowKeyboard::CarryOut(const form::KeyAction& action) {
  QWidget* target = window_.Widget(action.target);
  // Null when the target is not a button; the click, toggle and select actions rely on the rules
  // naming one.
  auto* button = qobject_cast<QAbstractButton*>(target);
  switch (action.kind) {
    case form::ActionKind::kPassToControl:
    case form::ActionKind::kNothing:
      break;
    case form::ActionKind::kClick:
      button->click();  // the focus stays where it is
      break;
    case form::ActionKind::kFocusAndToggle:
      button->setFocus(ReasonOf(action.move));
      button->click();
      break;
    case form::ActionKind::kFocusAndSelect:
      button->setFocus(ReasonOf(action.move));
      button->setChecked(true);  // a change of item runs OnSeparatorChanged
      break;
    case form::ActionKind::kMoveFocus:
      if (target != nullptr) {
        target->setFocus(ReasonOf(action.move));
      }
      break;
    case form::ActionKind::kCloseWindow:
      window_.close();
      break;
  }
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != &window_) {
    return false;
  }
  const form::KeyAction action =
      form::ActionForKey(ReadKey(static_cast<const QKeyEvent&>(*event)), State());
  if (action.kind == form::ActionKind::kPassToControl) {
    return false;
  }
  // Accepting the override makes Qt deliver the key as a plain KeyPress, which comes back through
  // this filter and is carried out then. Acting here as well would do it twice.
  if (type == QEvent::ShortcutOverride) {
    // Keeps Qt's shortcuts off the keys the window handles.
    event->accept();
    return true;
  }
  window_.Handle([&] { CarryOut(action); });
  return true;
}

}  // namespace acq
