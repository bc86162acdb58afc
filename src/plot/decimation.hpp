// SPDX-License-Identifier: MIT
#pragma once
// Many samples drawn on few pixel columns: each column keeps the lowest and
// the highest of the samples it covers, so no extreme is lost.

#include <span>
#include <vector>

namespace acq::plot {

struct ColumnExtremes {
  double minimum = 0;
  double maximum = 0;
};

// `width` columns (at least 1) over all of `values` (not empty). With more
// columns than values, each column shows the one value under it.
std::vector<ColumnExtremes> DecimateMinMax(std::span<const double> values, int width);

// The samples under column `column` of `width`: [first, last).
struct SampleRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
SampleRange ColumnSamples(std::size_t count, int width, int column) noexcept;

}  // namespace acq::plot
