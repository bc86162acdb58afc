// SPDX-License-Identifier: MIT
#include "plot/plot_scene.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "plot/axis_ticks.hpp"
#include "plot/decimation.hpp"

namespace acq::plot {

namespace {

// Lays an acquisition out as shapes in pixels, with y growing downwards. BuildScene makes a
// SceneBuilder whose Build places the title, date and message from the top, then hands the rest of
// the height to DrawPlot if there are channels and no error. DrawPlot computes the voltage ticks
// first, because their widest label fixes the left edge shared by the panels, the time axis and
// the traces. Everything is appended to one scene, which Build moves out, so a builder serves for
// a single Build.
constexpr double kMargin = 10;
constexpr double kPanelGap = 14;
constexpr double kTickLength = 5;
constexpr double kPixelsPerTimeTick = 80;
constexpr double kPixelsPerVoltageTick = 32;

// Splits a message into lines of at most `columns` characters, at blanks.
std::vector<std::string> Wrapped(const std::string& text, std::size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  // A word that reaches the end of the text sets `start` one past its size, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // Sizes are in bytes, so an accented letter counts for more than one. A word longer than
    // `columns` is not cut: it gets a line to itself.
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Holds references to the plot and the options, so both must outlive it.
class SceneBuilder {
 public:
  SceneBuilder(const AcquisitionPlot& plot, double width, double height, const SceneOptions& options)
      : plot_(plot), options_(options), line_height_(options.font_size * 1.4) {
    scene_.width = width;
    scene_.height = height;
    scene_.font_size = options.font_size;
  }

  PlotScene Build() {
    // Label positions are baselines, so the first one lies a font size below the margin. `top`
    // then moves down with each message line.
    double top = kMargin + options_.font_size;
    Text({kMargin, top}, options_.title, Anchor::kStart, Ink::kText, true);
    // Must directly follow the title's Text call, since it marks the last label added.
    scene_.labels.back().is_title = true;
    if (!plot_.date.empty()) Text({scene_.width - kMargin, top}, plot_.date, Anchor::kEnd);
    const std::string& message = plot_.error.empty() ? plot_.notice : plot_.error;
    if (!message.empty()) {
      // Uses the same 0.6 of the font size per character as TextWidth: 900 pixels at size 12 give
      // 880 / 7.2, so 122 columns. The floor of 20 keeps narrow pictures from breaking at nearly
      // every word.
      const auto columns = static_cast<std::size_t>(
          std::max(20.0, (scene_.width - 2 * kMargin) / (options_.font_size * 0.6)));
      for (const std::string& line : Wrapped(message, columns)) {
        top += line_height_;
        Text({kMargin, top}, line, Anchor::kStart, Ink::kNotice);
      }
    }
    // The move is explicit because returning a member would otherwise copy it.
    if (!plot_.error.empty() || plot_.channels.empty()) return std::move(scene_);
    DrawPlot(top + line_height_);
    return std::move(scene_);
  }

 private:
  void Text(Point at, std::string text, Anchor anchor, Ink ink = Ink::kText, bool bold = false,
            bool vertical = false) {
    scene_.labels.push_back({at, std::move(text), anchor, vertical, bold, ink});
  }

  void DrawPlot(double top) {
    const std::size_t channels = plot_.channels.size();
    // Three lines besides one per channel: the time labels, the time axis title and the sample
    // count.
    const double bottom_texts = line_height_ * static_cast<double>(3 + channels);
    const double bottom = scene_.height - kMargin - bottom_texts;
    // Build has ruled out zero channels, so the division holds. At 560 pixels high, font size 12,
    // two channels and no message: (466 - 38.8 - 14) / 2 = 206.6.
    const double panel_height =
        (bottom - top - kPanelGap * static_cast<double>(channels - 1)) / static_cast<double>(channels);
    const double t0 = plot_.SampleCount() > 0 ? plot_.seconds.front() : 0;
    const double t1 = plot_.SampleCount() > 1 ? plot_.seconds.back() : t0;
    std::vector<AxisTicks> vertical;
    double label_width = 0;
    for (const PlotChannel& channel : plot_.channels) {
      vertical.push_back(VoltageTicks(channel, panel_height));
      for (const Tick& tick : vertical.back().ticks) {
        label_width = std::max(label_width, TextWidth(tick.label, options_.font_size));
      }
    }
    // Room from the left for the margin, the upright axis title, the widest tick label and the
    // tick mark.
    const double left = std::round(kMargin + line_height_ + label_width + kTickLength + 4);
    const double right = std::round(scene_.width - kMargin - 8);
    const double plot_width = std::max(1.0, right - left);
    const AxisTicks time = MakeTicks(t0, t1, static_cast<int>(plot_width / kPixelsPerTimeTick) + 1,
                                     Quantity::kTime, options_.decimal_separator);
    // With a single sample t1 equals t0 and x_of would divide by zero; the range widened by
    // MakeTicks puts that sample at mid-width, where TracePoints draws it too.
    const double x_low = t1 > t0 ? t0 : time.low;
    const double x_high = t1 > t0 ? t1 : time.high;
    auto x_of = [&](double t) { return left + (t - x_low) / (x_high - x_low) * plot_width; };

    for (std::size_t c = 0; c < channels; ++c) {
      const double y_top = std::round(top + static_cast<double>(c) * (panel_height + kPanelGap));
      const Frame frame{left, y_top, plot_width, std::max(1.0, std::round(panel_height))};
      const AxisTicks& axis = vertical[c];
      // Turns the axis over, as y grows downwards: axis.low falls on the frame's bottom edge and
      // axis.high on its top.
      auto y_of = [&](double v) {
        return frame.y + frame.height - (v - axis.low) / (axis.high - axis.low) * frame.height;
      };
      scene_.frames.push_back(frame);
      for (const Tick& tick : axis.ticks) {
        const double y = y_of(tick.value);
        scene_.segments.push_back({{left, y}, {right, y}, Ink::kGrid});
        scene_.segments.push_back({{left - kTickLength, y}, {left, y}, Ink::kAxis});
        Text({left - kTickLength - 3, y + options_.font_size * 0.35}, tick.label, Anchor::kEnd);
      }
      for (const Tick& tick : time.ticks) {
        const double x = x_of(tick.value);
        if (x < left - 0.5 || x > right + 0.5) continue;
        scene_.segments.push_back({{x, frame.y}, {x, frame.y + frame.height}, Ink::kGrid});
        scene_.segments.push_back(
            {{x, frame.y + frame.height}, {x, frame.y + frame.height + kTickLength}, Ink::kAxis});
        // The panels share one time axis, so its labels stand under the last one only.
        if (c + 1 == channels) {
          Text({x, frame.y + frame.height + kTickLength + options_.font_size + 2}, tick.label,
               Anchor::kMiddle);
        }
      }
      Text({kMargin + options_.font_size, frame.y + frame.height / 2},
           AxisTitle(plot_.channels[c].label, axis), Anchor::kMiddle, Ink::kText, false, true);
      Trace trace{plot_.channels[c].label,
                  TracePoints(plot_.channels[c].volts, frame, options_.pixels_per_column, y_of),
                  c == 0 ? Ink::kChannel0 : Ink::kChannel1};
      scene_.traces.push_back(std::move(trace));
    }
    // One line below the baseline of the time labels, which has the same offsets from the frame's
    // bottom.
    double y = bottom + kTickLength + options_.font_size + 2 + line_height_;
    Text({left + plot_width / 2, y}, AxisTitle("Temps", time), Anchor::kMiddle);
    const char d = options_.decimal_separator;
    for (std::size_t c = 0; c < channels; ++c) {
      const PlotChannel& channel = plot_.channels[c];
      y += line_height_;
      Text({kMargin, y},
           channel.label + " : min " + QuantityText(channel.minimum, Quantity::kVoltage, d) +
               ", max " + QuantityText(channel.maximum, Quantity::kVoltage, d) + ", moyenne " +
               QuantityText(ShownMean(channel), Quantity::kVoltage, d) + ", crête à crête " +
               QuantityText(channel.peak_to_peak, Quantity::kVoltage, d),
           Anchor::kStart, c == 0 ? Ink::kChannel0 : Ink::kChannel1);
    }
    y += line_height_;
    Text({kMargin, y},
         std::to_string(plot_.SampleCount()) + " échantillons, intervalle " +
             QuantityText(plot_.interval, Quantity::kTime, d) +
             (plot_.raw ? ", données brutes converties" : ""),
         Anchor::kStart);
  }

  // A mean that is only the rounding left over from a sum is shown as 0.
  static double ShownMean(const PlotChannel& channel) {
    // For a peak to peak of 10 V the limit is 1e-8 V. A constant channel has a limit of 0 and so
    // keeps its mean.
    return std::abs(channel.mean) < channel.peak_to_peak * 1e-9 ? 0 : channel.mean;
  }

  // A varying signal gets 5% of free space above and below. A constant one is passed as it is, for
  // MakeTicks to widen: 2 V gives an axis from 1.8 to 2.2. The count never drops below 2, even for
  // a panel squeezed to nothing.
  AxisTicks VoltageTicks(const PlotChannel& channel, double panel_height) const {
    double low = channel.minimum;
    double high = channel.maximum;
    if (high > low) {
      const double margin = (high - low) * 0.05;
      low -= margin;
      high += margin;
    }
    const int count = std::max(2, static_cast<int>(panel_height / kPixelsPerVoltageTick) + 1);
    return MakeTicks(low, high, count, Quantity::kVoltage, options_.decimal_separator);
  }

  // The samples, one point each when they fit the width, else the lowest
  // and highest of each pixel column.
  template <typename YOf>
  static std::vector<Point> TracePoints(const std::vector<double>& volts, const Frame& frame,
                                        int pixels_per_column, YOf y_of) {
    std::vector<Point> points;
    const std::size_t count = volts.size();
    if (count == 0) return points;
    const double column_width = std::max(1, pixels_per_column);
    const int columns = std::max(1, static_cast<int>(frame.width / column_width));
    if (count <= static_cast<std::size_t>(columns)) {
      for (std::size_t i = 0; i < count; ++i) {
        // Points are spaced by index, not by their time, with the first and last on the frame's
        // edges: three samples fall at 0, 0.5 and 1.
        const double fraction = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.5;
        points.push_back({frame.x + fraction * frame.width, y_of(volts[i])});
      }
      return points;
    }
    const std::vector<ColumnExtremes> extremes = DecimateMinMax(volts, columns);
    points.reserve(extremes.size() * 2);
    // The value where the line stands. Starting from the first sample lets the first column choose
    // its order like the others.
    double last = volts.front();
    for (std::size_t c = 0; c < extremes.size(); ++c) {
      const double x = frame.x + static_cast<double>(c) * column_width;
      const ColumnExtremes& e = extremes[c];
      // The nearer extreme first, in the column's first quarter, the other
      // in its last: the line runs on without crossing back.
      const bool low_first = std::abs(last - e.minimum) <= std::abs(last - e.maximum);
      const double first = low_first ? e.minimum : e.maximum;
      const double second = low_first ? e.maximum : e.minimum;
      points.push_back({x + column_width * 0.25, y_of(first)});
      // A column whose extremes are equal needs one point only.
      if (second != first) points.push_back({x + column_width * 0.75, y_of(second)});
      last = second;
    }
    return points;
  }

  const AcquisitionPlot& plot_;
  const SceneOptions& options_;
  double line_height_;
  PlotScene scene_;
};

}  // namespace

std::uint32_t InkColour(Ink ink) noexcept {
  switch (ink) {
    case Ink::kAxis:
      return 0x404040;
    case Ink::kGrid:
      return 0xDDDDDD;
    case Ink::kText:
      return 0x202020;
    case Ink::kNotice:
      return 0xB00020;
    case Ink::kChannel0:
      return 0x1F5FBF;
    case Ink::kChannel1:
      return 0xC0392B;
  }
  // Reached only by a value that is none of the enumerators.
  return 0;
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "µs" has three
// bytes but two characters, so 14.4 pixels at size 12.
double TextWidth(const std::string& text, double font_size) noexcept {
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<double>(characters) * font_size * 0.6;
}

PlotScene BuildScene(const AcquisitionPlot& plot, double width, double height,
                     const SceneOptions& options) {
  return SceneBuilder(plot, width, height, options).Build();
}

}  // namespace acq::plot
