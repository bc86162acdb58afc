// SPDX-License-Identifier: MIT
#pragma once
// Placing top-level windows on the screen.

#include <QDialog>
#include <QShowEvent>
#include <QWidget>

namespace acq {

// Places the window's outer frame on its whole screen (not the work area),
// as form::PositionOnScreen says with `top_divisor`. Before the window
// manager has framed the window its frame is not known yet; the frame of
// another window of the program stands in for it then.
void PlaceOnScreen(QWidget& window, int top_divisor);

// Whether the window's frame is known (the window manager has framed it).
bool FrameKnown(const QWidget& window);

// Places a top-level window on its screen at its first showing and, when the
// window manager had not framed it yet, once more as soon as its real frame
// is known (the first placement could only guess the frame).
class FirstShowPlacement {
 public:
  explicit FirstShowPlacement(int top_divisor) : top_divisor_(top_divisor) {}
  // From the window's showEvent.
  void Shown(QWidget& window, const QShowEvent& event) {
    if (!shown_ && !event.spontaneous()) {
      shown_ = true;
      PlaceOnScreen(window, top_divisor_);
      pending_ = !FrameKnown(window);
    }
  }
  // From the window's event().
  void Seen(QWidget& window, const QEvent& event) {
    if (pending_ &&
        (event.type() == QEvent::Move || event.type() == QEvent::Expose ||
         event.type() == QEvent::WindowActivate) &&
        FrameKnown(window)) {
      pending_ = false;
      PlaceOnScreen(window, top_divisor_);
    }
  }
  bool ShownBefore() const { return shown_; }

 private:
  int top_divisor_;
  bool shown_ = false;
  bool pending_ = false;
};

// A top-level window of class `Base` placed that way.
template <typename Base>
class PlacedAtFirstShow final : public Base {
 public:
  PlacedAtFirstShow(int top_divisor, QWidget* parent = nullptr)
      : Base(parent), placement_(top_divisor) {}

 protected:
  bool event(QEvent* event) override {
    placement_.Seen(*this, *event);
    return Base::event(event);
  }
  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    placement_.Shown(*this, *event);
  }

 private:
  FirstShowPlacement placement_;
};

// Runs a modal window and, once it has closed, activates again the window
// that was active before it opened: the active window or, while an
// activation that the program asked for is still on its way (no event loop
// runs during a transfer), the program's main window. Gives exec()'s result.
int ExecModal(QDialog& dialog);

}  // namespace acq
