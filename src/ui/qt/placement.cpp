// SPDX-License-Identifier: MIT
#include "placement.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/form/screen_position.hpp"

namespace acq {
namespace {

QMargins FrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The frame of the window or, while it has none yet, of another shown window.
QMargins LikelyFrameMargins(const QWidget& window) {
  QMargins margins = FrameMargins(window);
  if (!margins.isNull()) {
    return margins;
  }
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other != &window && other->isVisible()) {
      margins = FrameMargins(*other);
      if (!margins.isNull()) {
        return margins;
      }
    }
  }
  return margins;
}

// The window active now or, while an activation the program asked for is
// still on its way, the program's main window.
QWidget* WindowToActivateAgain() {
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() == Qt::Window) {
      return window;
    }
  }
  return nullptr;
}

}  // namespace

bool FrameKnown(const QWidget& window) { return !FrameMargins(window).isNull(); }

int ExecModal(QDialog& dialog) {
  const QPointer<QWidget> active = WindowToActivateAgain();
  const int result = dialog.exec();
  if (active != nullptr && active->isVisible() && !active->isActiveWindow()) {
    active->activateWindow();
  }
  return result;
}

void PlaceOnScreen(QWidget& window, int top_divisor) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->geometry();
  const QMargins frame = LikelyFrameMargins(window);
  const int width = window.width() + frame.left() + frame.right();
  const int height = window.height() + frame.top() + frame.bottom();
  const form::ScreenPosition position =
      form::PositionOnScreen(area.width(), area.height(), width, height, top_divisor);
  // A top-level window's position is the position of its frame.
  window.move(area.x() + position.left, area.y() + position.top);
}

}  // namespace acq
