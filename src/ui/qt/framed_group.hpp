// SPDX-License-Identifier: MIT
#pragma once
// The separator group's frame as the system's group box draws it: an etched
// frame whose top edge runs through the middle of the caption's line, the
// caption over the frame a few pixels in from its left edge. Qt's styles
// draw the caption above the frame instead, at the group's very edge.

#include <QGroupBox>

namespace acq {

class FramedGroup final : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

  // The caption's rectangle in the group, with the margin of background on
  // either side that cuts it out of the frame.
  QRect CaptionRect() const;
  // The top edge of the frame, in the group.
  int FrameTop() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace acq
