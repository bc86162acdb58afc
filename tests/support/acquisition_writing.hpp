// SPDX-License-Identifier: MIT
#pragma once
// Acquisition files written by the program's own writer, for the tests that
// read them back.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "acquisition/channel_protocol.hpp"
#include "common/sample_store.hpp"
#include "output/acquisition_file.hpp"
#include "output/acquisition_lines.hpp"

namespace acq::test {

// The parameter block of the worked example: H-zero 100, 1 mV and 1 µs per unit.
inline constexpr ParameterBlock kExampleBlock = {0, 0, 0, 100, 6, 9, 6, 6};

// Bank 0 a slow wave, bank 1 another with an opposite slope; sample texts
// of 5 bytes as the instrument sends them.
inline void FillExampleStore(SampleStore& store) {
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    char text[16];
    const int wave0 = static_cast<int>(std::lround(2000 * std::sin(n / 300.0)));
    const int wave1 = 2950 - n % 700;
    std::snprintf(text, sizeof text, "%05d", wave0);
    store.Store(0, n, text);
    std::snprintf(text, sizeof text, "%05d", wave1);
    store.Store(1, n, text);
  }
}

struct ExampleLayout {
  std::string separator = ";";
  bool raw = false;
  bool two_channels = true;
  char decimal_separator = '.';
};

// Writes a whole file of the example samples in `layout` at `path`.
inline void WriteExampleFile(const std::string& path, const ExampleLayout& layout) {
  SampleStore store;
  FillExampleStore(store);
  DataLineInputs inputs;
  inputs.store = &store;
  inputs.separator = layout.separator;
  inputs.decimal_separator = layout.decimal_separator;
  inputs.first = {0, DeriveScales(kExampleBlock)};
  AcquisitionFile file(path);
  WriteHeaderBlock(file, 0, layout.separator, kExampleBlock);
  if (layout.two_channels) {
    inputs.second = ChannelDescription{1, DeriveScales(kExampleBlock)};
    WriteHeaderBlock(file, 1, layout.separator, kExampleBlock);
  }
  WriteDataLines(file, inputs, layout.raw);
  file.Close();
}

}  // namespace acq::test
