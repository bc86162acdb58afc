// SPDX-License-Identifier: MIT
#include "output/analysis_file.hpp"

#include <cstdio>

#include "output/number_text.hpp"

namespace acq {
namespace {

// Multiplying by 1 brings the scale into the extended type NumberText takes; the full stop is
// fixed, whatever separator the system uses.
std::string ScaleText(double scale) { return NumberText(ExtendedProduct(1, scale), '.'); }

std::string ModelText(char model) {
  char text[16];
  // Through unsigned char, so that a byte above 0x7F is not sign-extended: 0xFF prints as "0xFF",
  // not "0xFFFFFFFF".
  const unsigned byte = static_cast<unsigned char>(model);
  // Visible ASCII only, the blank left out: 0x41 gives "A (0x41)", 0x20 just "0x20".
  if (byte >= 0x21 && byte <= 0x7E) {
    std::snprintf(text, sizeof text, "%c (0x%02X)", model, byte);
  } else {
    std::snprintf(text, sizeof text, "0x%02X", byte);
  }
  return text;
}

// Adds exactly two lines, scales then raw block values; AnalysisCommentLines counts on that for
// its 6 or 8.
void AddChannel(std::vector<std::string>& lines, const AnalysisChannel& channel) {
  const std::string prefix = "# voie " + std::to_string(channel.digit) + " : ";
  lines.push_back(prefix + "échelle verticale " + ScaleText(channel.vertical) +
                  " V, échelle horizontale " +
                  (channel.horizontal ? ScaleText(*channel.horizontal) + " s"
                                      : std::string("hors limites")) +
                  ", H-zero " + std::to_string(channel.block[kHZero]));
  std::string values = prefix;
  for (std::size_t i = 0; i < channel.block.size(); ++i) {
    values += i == 0 ? "" : ", ";
    values += kParameterNames[i];
    values += ' ';
    values += std::to_string(channel.block[i]);
  }
  lines.push_back(std::move(values));
}

}  // namespace

std::vector<std::string> AnalysisComments(const AnalysisHeader& header) {
  std::vector<std::string> lines = {
      "# acq3091 " ACQ3091_VERSION,
      "# date : " + header.time,
      "# bus : " + header.bus,
      "# modèle : " + ModelText(header.model),
  };
  AddChannel(lines, header.first);
  if (header.second) {
    AddChannel(lines, *header.second);
  }
  return lines;
}

std::string ColumnNames(const DataLineInputs& inputs, bool raw) {
  const char* unit = raw ? "" : "_V";
  std::string names = raw ? "n" : "temps_s";
  const auto add = [&](std::int32_t digit) {
    names += inputs.separator;
    names += "voie" + std::to_string(digit) + unit;
  };
  // With two channels the columns go by bank, 0 then 1, whichever was read first, as DataLineText
  // lays out the samples.
  if (inputs.second) {
    add(0);
    add(1);
  } else {
    add(inputs.first.digit);
  }
  return names;
}

void WriteAnalysisFile(AcquisitionFile& file, const AnalysisHeader& header,
                       DataLineInputs inputs, bool raw) {
  // `inputs` is a copy, so the caller's settings stay as they were. Without numbered_raw the raw
  // lines would lack the "n" column that ColumnNames announces.
  inputs.decimal_separator = '.';
  inputs.numbered_raw = true;
  for (const std::string& line : AnalysisComments(header)) {
    file.WriteLine(line);
  }
  file.WriteLine(ColumnNames(inputs, raw));
  WriteDataLines(file, inputs, raw);
}

}  // namespace acq
