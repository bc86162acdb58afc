// SPDX-License-Identifier: MIT
#pragma once
// The text of the acquisition file: the separator, the header blocks of the
// channels and the 4000 data lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/channel_values.hpp"
#include "common/sample_store.hpp"
#include "output/acquisition_file.hpp"

namespace acq {

// The separator text of item 0..4 of the separator group; item 4 takes the
// edit box's text as it is, empty included.
std::string SeparatorText(int item_index, std::string_view special);

// The names of the parameter block's values, in the block's order.
inline constexpr std::array<const char*, 8> kParameterNames = {
    "Reset V-Zero", "Reset H-Zero", "Rien",         "H-zero",
    "V-Norm Digit", "V-Norm Power", "H-Norm Digit", "H-Norm Power"};

// The start of header line `index` (0..7) of channel `channel_digit`, up to
// the blank before the separator text: "H-zero(0) ".
std::string HeaderLinePrefix(std::size_t index, std::int32_t channel_digit);

// The 8 header lines of a channel's parameter block. Throws ConversionError
// "Résultat de Format supérieur à 4096 caractères" for a line over 4096
// characters (that line and the ones after it are not written).
void WriteHeaderBlock(AcquisitionFile& file, std::int32_t channel_digit,
                      std::string_view separator, const ParameterBlock& block);

// One channel as the data lines see it.
struct ChannelDescription {
  std::int32_t digit = 0;
  // The second channel's horizontal scale and H-zero play no part: the time
  // column takes the first channel's.
  ChannelScales scales;
};

// What the data lines are made of.
struct DataLineInputs {
  const SampleStore* store = nullptr;
  std::string separator;
  char decimal_separator = '.';
  ChannelDescription first;
  std::optional<ChannelDescription> second;  // when a second channel was read
  // The raw lines start with the sample number and the separator (the file
  // for analysis tools, whose raw columns are n and the sample texts).
  bool numbered_raw = false;
};

// Writes the 4000 data lines, all in the raw layout or all converted. An
// interruption is noticed before each line (TransferInterrupted). A converted line
// whose sample text is not a whole number is not written, and ConversionError
// names that text.
void WriteDataLines(AcquisitionFile& file, const DataLineInputs& inputs, bool raw);

// Data lines 1 to `count` (at most 4000), each handed to `take` without its
// CR LF: the same text WriteDataLines writes, for a reader that wants it in
// memory. ConversionError as WriteDataLines.
void MakeDataLines(const DataLineInputs& inputs, bool raw, int count,
                   const std::function<void(int n, std::string_view line)>& take);

// Data line n (1 to 4000), without its CR LF, appended to `line`.
void AppendDataLine(const DataLineInputs& inputs, int n, bool raw, std::string& line);
std::string DataLine(const DataLineInputs& inputs, int n, bool raw);

}  // namespace acq
