// SPDX-License-Identifier: MIT
#include "thin_trace.hpp"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace acq {

namespace {

// The 32-bit pixels of an image (0xAARRGGBB, premultiplied or opaque)
// inside a clip rectangle.
class Canvas {
 public:
  Canvas(QImage& image, const QRect& clip, QRgb colour)
      // The bits the painter draws on, as they are: the painter made the
      // image its own when it began.
      : bits_(const_cast<uchar*>(image.constBits())),
        stride_(image.bytesPerLine()),
        clip_(clip),
        colour_(0xFF000000u | (colour & 0xFFFFFFu)) {}

  const QRect& Clip() const { return clip_; }

  // Lays the colour over pixel (x, y) with a coverage of `alpha` (0–255);
  // unless `kChecked`, the pixel is known to be inside the clip.
  template <bool kChecked>
  void Blend(int x, int y, std::uint32_t alpha) {
    if (kChecked && (x < clip_.left() || x > clip_.right() || y < clip_.top() || y > clip_.bottom())) {
      return;
    }
    auto* pixel = reinterpret_cast<std::uint32_t*>(bits_ + static_cast<qsizetype>(y) * stride_) + x;
    *pixel = Mix(colour_, alpha, *pixel);
  }

 private:
  // ink × alpha + old × (255 − alpha), each byte divided by 255, two bytes
  // at a time.
  static std::uint32_t Mix(std::uint32_t ink, std::uint32_t alpha, std::uint32_t old) {
    const std::uint32_t rest = 255 - alpha;
    std::uint32_t even = (ink & 0xFF00FF) * alpha + (old & 0xFF00FF) * rest;
    even = ((even + ((even >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t odd = ((ink >> 8) & 0xFF00FF) * alpha + ((old >> 8) & 0xFF00FF) * rest;
    odd = (odd + ((odd >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return even | odd;
  }

  uchar* bits_;
  qsizetype stride_;
  QRect clip_;
  std::uint32_t colour_;
};

// A point in 1/256 of a device pixel.
struct FinePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

constexpr int kFine = 256;

// The rows (or, for a line nearer the horizontal, the columns) between `low`
// and `high` of the line through (a0, b0) with `slope` (16.16), all in
// 1/256 of a device pixel, a pixel's centre at +128. Each row gets as much
// ink as the length of the line inside it, split between the two pixels
// nearest the line there: the rows a joint shares get their parts from
// both segments, whatever their slopes.
template <bool kSteep, bool kChecked>
void DrawRun(Canvas& canvas, std::int32_t a0, std::int32_t b0, std::int64_t slope, std::int32_t low,
             std::int32_t high) {
  const int first = low >> 8;
  const int last = (high - 1) >> 8;
  for (int a = first; a <= last; ++a) {
    const std::int32_t enter = std::max(low, a * kFine);
    const std::int32_t leave = std::min(high, a * kFine + kFine);
    const auto amount = static_cast<std::uint32_t>(leave - enter) * 255;
    const std::int64_t twice_along = std::int64_t{enter} + leave - 2 * std::int64_t{a0};
    const auto across = static_cast<std::int32_t>(b0 + ((twice_along * slope) >> 17) - kFine / 2);
    const int whole = across >> 8;
    const auto fraction = static_cast<std::uint32_t>(across & 0xFF);
    const std::uint32_t near = ((kFine - fraction) * amount) >> 16;
    const std::uint32_t far = (fraction * amount) >> 16;
    if (kSteep) {
      canvas.Blend<kChecked>(whole, a, near);
      canvas.Blend<kChecked>(whole + 1, a, far);
    } else {
      canvas.Blend<kChecked>(a, whole, near);
      canvas.Blend<kChecked>(a, whole + 1, far);
    }
  }
}

// One segment, its ends in 1/256 of a device pixel.
template <bool kChecked>
void DrawSegment(Canvas& canvas, FinePoint from, FinePoint to) {
  const std::int32_t dx = to.x - from.x;
  const std::int32_t dy = to.y - from.y;
  const QRect& clip = canvas.Clip();
  // Only the rows (or columns) next to the clip are gone through.
  const auto draw = [&](auto steep, std::int32_t a0, std::int32_t a1, std::int32_t b0,
                        std::int32_t db, int clip_first, int clip_last) {
    const std::int32_t da = a1 - a0;
    const auto slope = static_cast<std::int64_t>(static_cast<double>(db) * 65536.0 / da);
    const std::int32_t low = std::max(std::min(a0, a1), (clip_first - 1) * kFine);
    const std::int32_t high = std::min(std::max(a0, a1), (clip_last + 2) * kFine);
    if (low < high) DrawRun<decltype(steep)::value, kChecked>(canvas, a0, b0, slope, low, high);
  };
  if (std::abs(dy) > std::abs(dx)) {
    draw(std::true_type{}, from.y, to.y, from.x, dx, clip.top(), clip.bottom());
  } else {
    if (dx == 0) return;
    draw(std::false_type{}, from.x, to.x, from.y, dy, clip.left(), clip.right());
  }
}

// The image a painter draws on and the rectangles of it the painter may
// change, when the trace can be written there directly.
QImage* TargetImage(QPainter& painter, std::vector<QRect>& clips) {
  QPaintEngine* engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
      painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
    return nullptr;
  }
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied &&
      image->format() != QImage::Format_RGB32) {
    return nullptr;
  }
  // A window's paint is limited to what needs drawing again; a pixel
  // outside it keeps what it shows, a trace's edge would darken.
  const QRegion system = engine->systemClip();
  if (system.isEmpty()) {
    clips.push_back(image->rect());
  } else {
    for (const QRect& rect : system) {
      const QRect inside = rect & image->rect();
      if (!inside.isEmpty()) clips.push_back(inside);
    }
  }
  return image;
}

}  // namespace

bool DrawThinTrace(QPainter& painter, const std::vector<plot::Point>& points, QRgb colour) {
  const QTransform to_device = painter.deviceTransform();
  // A pen of one pixel is at most one device pixel wide only up to a scale
  // of 1; beyond it the line is thicker.
  if (to_device.type() > QTransform::TxScale || to_device.m11() != to_device.m22() ||
      to_device.m11() <= 0 || to_device.m11() > 1) {
    return false;
  }
  std::vector<QRect> clips;
  QImage* image = TargetImage(painter, clips);
  if (image == nullptr) return false;
  // The points in 1/256 of a device pixel; far outside the picture they
  // would not fit: Qt draws such a trace.
  const double scale = to_device.m11() * kFine;
  const double dx = to_device.dx() * kFine;
  const double dy = to_device.dy() * kFine;
  constexpr double kFarthest = double{1 << 29};
  std::vector<FinePoint> fine;
  fine.reserve(points.size());
  for (const plot::Point& point : points) {
    const double x = point.x * scale + dx;
    const double y = point.y * scale + dy;
    if (!(std::abs(x) < kFarthest && std::abs(y) < kFarthest)) return false;
    fine.push_back({static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y))});
  }
  if (fine.size() < 2) return true;
  const auto [left, right] = std::minmax_element(fine.begin(), fine.end(),
                                                 [](FinePoint a, FinePoint b) { return a.x < b.x; });
  const auto [top, bottom] = std::minmax_element(fine.begin(), fine.end(),
                                                 [](FinePoint a, FinePoint b) { return a.y < b.y; });
  // A line touches the pixels up to one beside its rows and columns.
  const QRect touched(QPoint((left->x >> 8) - 1, (top->y >> 8) - 1),
                      QPoint((right->x >> 8) + 1, (bottom->y >> 8) + 1));
  for (const QRect& clip : clips) {
    if (!clip.intersects(touched)) continue;
    Canvas canvas(*image, clip, colour);
    const bool inside = clip.contains(touched);
    for (std::size_t i = 1; i < fine.size(); ++i) {
      if (inside) {
        DrawSegment<false>(canvas, fine[i - 1], fine[i]);
      } else {
        DrawSegment<true>(canvas, fine[i - 1], fine[i]);
      }
    }
  }
  return true;
}

}  // namespace acq
