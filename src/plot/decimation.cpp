// SPDX-License-Identifier: MIT
#include "plot/decimation.hpp"

#include <algorithm>
#include <cstdint>

namespace acq::plot {

// Shares the samples among the columns by integer proportion, then keeps the extremes of each
// share. Ten samples over four columns give [0, 2), [2, 5), [5, 7) and [7, 10), without gap or
// overlap.
SampleRange ColumnSamples(std::size_t count, int width, int column) noexcept {
  const auto w = static_cast<std::uint64_t>(width);
  const auto c = static_cast<std::uint64_t>(column);
  SampleRange range;
  range.first = static_cast<std::size_t>(c * count / w);
  // With more columns than samples a share can come out empty; it is widened to one sample because
  // DecimateMinMax dereferences what minmax_element returns.
  range.last = std::max<std::size_t>(static_cast<std::size_t>((c + 1) * count / w), range.first + 1);
  return range;
}

std::vector<ColumnExtremes> DecimateMinMax(std::span<const double> values, int width) {
  std::vector<ColumnExtremes> columns(static_cast<std::size_t>(std::max(width, 1)));
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const SampleRange range = ColumnSamples(values.size(), static_cast<int>(columns.size()), c);
    const auto [low, high] = std::minmax_element(values.begin() + static_cast<std::ptrdiff_t>(range.first),
                                                 values.begin() + static_cast<std::ptrdiff_t>(range.last));
    columns[static_cast<std::size_t>(c)] = {*low, *high};
  }
  return columns;
}

}  // namespace acq::plot
