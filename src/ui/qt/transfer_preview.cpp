// SPDX-License-Identifier: MIT
#include "transfer_preview.hpp"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "plot/preview_placement.hpp"
#include "plot/preview_setting.hpp"
#include "preview_window.hpp"

namespace acq {

namespace {

QPointer<PreviewWindow> preview;

// A platform that activates every window it shows, whatever it is asked
// (Qt's offscreen one, some window managers), does it a moment after the
// show: the activation that comes then goes back to the main window, and
// with it the focus to the control that had it. Later activations are the
// user's.
class ActivationGuard final : public QObject {
 public:
  static constexpr int kShowMoment = 250;  // ms

  void Watch(QWidget& shown, QWidget* active) {
    give_back_ = active;
    shown.removeEventFilter(this);
    shown.installEventFilter(this);
    QTimer::singleShot(kShowMoment, this, [this] { give_back_ = nullptr; });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && give_back_ != nullptr) {
      QPointer<QWidget> window = give_back_;
      give_back_ = nullptr;
      QTimer::singleShot(0, window, [window] {
        if (window != nullptr && window->isVisible()) window->activateWindow();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> give_back_;
};

ActivationGuard activation_guard;

// A window that never takes the focus from the main window, goes with it,
// and keeps the application running no longer than the main window does.
PreviewWindow* NewPreview(QWidget& main_window) {
  auto* window = new PreviewWindow;
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setFocusPolicy(Qt::ClickFocus);
  QObject::connect(&main_window, &QObject::destroyed, [] { delete preview.data(); });
  const QRect main = main_window.frameGeometry();
  const QScreen* screen = main_window.screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  if (room.isValid()) {
    const plot::ScreenBox placed = plot::PlaceBeside(
        {main.x(), main.y(), main.width(), main.height()},
        {room.x(), room.y(), room.width(), room.height()},
        {0, 0, window->width(), window->height()}, window->minimumWidth());
    window->resize(placed.width, placed.height);
    window->move(placed.left, placed.top);
  } else {
    window->move(main.right() + plot::kPreviewGap, main.top());
  }
  return window;
}

}  // namespace

void ShowTransferPreview(QWidget& main_window, const QString& file) {
  if (!plot::PreviewFollowsTransfers()) return;
  QPointer<QWidget> owner(&main_window);
  QTimer::singleShot(0, &main_window, [owner, file] {
    // A main window closed meanwhile takes the preview with it.
    if (!owner || !owner->isVisible()) return;
    if (!preview) preview = NewPreview(*owner);
    preview->OpenFile(file);
    if (preview->isVisible()) return;
    // The transfer's button was pressed in the main window: it keeps the
    // activation (the active window may be none for a moment after the
    // save dialog).
    activation_guard.Watch(*preview, owner);
    preview->show();
  });
}

PreviewWindow* TransferPreviewWindow() { return preview.data(); }

}  // namespace acq
