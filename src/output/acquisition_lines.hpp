#pragma once
// The text of the acquisition file: the separator, the header blocks of the
// channels and the 4000 data lines.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/sample_store.hpp"
#include "output/acquisition_file.hpp"

namespace acq {

// The separator text of item 0..4 of the separator group; item 4 takes the
// edit box's text as it is, empty included.
std::string SeparatorText(int item_index, std::string_view special);

// The 8 header lines of a channel's parameter block. Throws EConvertError
// "Résultat de Format supérieur à 4096 caractères" for a line over 4096
// characters (that line and the ones after it are not written).
void WriteHeaderBlock(AcquisitionFile& file, std::int32_t channel_digit,
                      std::string_view separator, const ParameterBlock& block);

// What the data lines are made of.
struct DataLineInputs {
  const SampleStore* store = nullptr;
  std::string separator;
  bool second_channel = false;
  std::int32_t first_digit = 0;
  double first_vertical_scale = 0;
  double first_horizontal_scale = 0;
  std::int32_t first_h_zero = 0;
  std::int32_t second_digit = 0;  // second channel only
  double second_vertical_scale = 0;  // second channel only
  char decimal_separator = '.';
};

// Writes the 4000 data lines. `raw_flag` is asked before each line whether
// that line takes the raw layout. A converted line whose sample text is not a
// whole number is not written, and EConvertError names that text.
void WriteDataLines(AcquisitionFile& file, const DataLineInputs& inputs,
                    const std::function<bool()>& raw_flag);

// One data line, without its CR LF (n from 1 to 4000).
std::string DataLine(const DataLineInputs& inputs, int n, bool raw);

}  // namespace acq
