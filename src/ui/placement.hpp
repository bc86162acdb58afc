#pragma once
// Placing top-level windows on the screen.

#include <QShowEvent>
#include <QWidget>

namespace acq {

// Places the window's outer frame on its whole screen (not the work area):
// Left = (screen width - frame width) div 2, Top = (screen height - frame
// height) div `top_divisor`, a negative result giving 0. Before the window
// manager has framed the window its frame is not known yet; the frame of
// another window of the program stands in for it then.
void PlaceOnScreen(QWidget& window, int top_divisor);

// A top-level window of class `Base` placed on its screen by PlaceOnScreen
// when it is first shown.
template <typename Base>
class PlacedAtFirstShow final : public Base {
 public:
  PlacedAtFirstShow(int top_divisor, QWidget* parent = nullptr)
      : Base(parent), top_divisor_(top_divisor) {}

 protected:
  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    if (!placed_) {
      placed_ = true;
      PlaceOnScreen(*this, top_divisor_);
    }
  }

 private:
  int top_divisor_;
  bool placed_ = false;
};

// Whether the window's frame is known (the window manager has framed it).
bool FrameKnown(const QWidget& window);

// The window to activate again once a modal window that opens now has
// closed: the active window or, while an activation that the program asked
// for is still on its way (no event loop runs during a transfer), the
// program's main window.
QWidget* WindowToActivateAgain();

// After a modal window has closed: activates again the window that was
// active before it opened, when there was one and it is still shown.
void ActivateAgain(QWidget* window);

}  // namespace acq
