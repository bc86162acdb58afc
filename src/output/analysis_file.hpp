// SPDX-License-Identifier: MIT
#pragma once
// The acquisition file for analysis tools (pandas, numpy, spreadsheets):
// a fixed number of comment lines starting with "#", one line of column
// names with their units, then the data lines of the program's layouts with
// a full stop as the decimal separator. Lines end with CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/channel_values.hpp"
#include "output/acquisition_file.hpp"
#include "output/acquisition_lines.hpp"

namespace acq {

// One channel as the comment lines show it, in the order it was read.
struct AnalysisChannel {
  std::int32_t digit = 0;
  ParameterBlock block{};
  double vertical = 0;
  // nullopt when the block's horizontal scale is out of range (a second
  // channel's plays no part in the data, so it does not stop the transfer).
  std::optional<double> horizontal;
};

// What the comment lines tell besides the data.
struct AnalysisHeader {
  std::string time;  // ISO 8601 with the offset
  std::string bus;   // which way the bus was reached, and the address
  char model = 0;    // the model byte of the first channel's header
  AnalysisChannel first;
  std::optional<AnalysisChannel> second;
};

// The comment block: 4 lines, then 2 for each channel.
constexpr int AnalysisCommentLines(bool two_channels) { return two_channels ? 8 : 6; }

std::vector<std::string> AnalysisComments(const AnalysisHeader& header);

// temps_s, voieD_V... (converted) or n, voieD... (raw), with the separator.
std::string ColumnNames(const DataLineInputs& inputs, bool raw);

// The whole file after the transfer: comments, column names, data lines.
// `inputs` has its decimal separator replaced by a full stop and its raw
// lines numbered. Throws as WriteDataLines does.
void WriteAnalysisFile(AcquisitionFile& file, const AnalysisHeader& header,
                       DataLineInputs inputs, bool raw);

}  // namespace acq
