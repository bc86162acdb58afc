// SPDX-License-Identifier: MIT
#include "framed_group.hpp"

#include <QPainter>
#include <QPalette>

namespace acq {
namespace {

// The caption begins this far in from the frame's left edge, with a pixel
// of background either side of its text.
constexpr int kCaptionIndent = 7;
constexpr int kCaptionMargin = 1;

}  // namespace

int FramedGroup::FrameTop() const { return fontMetrics().height() / 2 - 1; }

QRect FramedGroup::CaptionRect() const {
  const QFontMetrics metrics = fontMetrics();
  const int text_width = metrics.size(Qt::TextShowMnemonic, title()).width();
  return {kCaptionIndent, 0, text_width + 2 * kCaptionMargin, metrics.height()};
}

void FramedGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  // Etched: a shadow line, and a light one a pixel below and to the right.
  const QRect frame(0, FrameTop(), width() - 1, height() - FrameTop() - 1);
  painter.setPen(colours.color(QPalette::Light));
  painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));

  const QRect caption = CaptionRect();
  painter.fillRect(caption, colours.window());
  painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                               QPalette::WindowText));
  painter.drawText(caption.adjusted(kCaptionMargin, 0, -kCaptionMargin, 0),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, title());
}

}  // namespace acq
