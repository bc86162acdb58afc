#include "output/acquisition_lines.hpp"

#include "common/errors.hpp"
#include "common/int_text.hpp"
#include "output/number_text.hpp"

namespace acq {

namespace {

constexpr std::size_t kHeaderLineLimit = 4096;

}  // namespace

std::string SeparatorText(int item_index, std::string_view special) {
  switch (item_index) {
    case 0:
      return " ";
    case 1:
      return ",";
    case 2:
      return ";";
    case 3:
      return "\t";
    case 4:
      return std::string(special);
    default:
      return std::string();
  }
}

void WriteHeaderBlock(AcquisitionFile& file, std::int32_t channel_digit,
                      std::string_view separator, const ParameterBlock& block) {
  static constexpr const char* kLabels[8] = {
      "Reset V-Zero", "Reset H-Zero", "Rien",         "H-zero",
      "V-Norm Digit", "V-Norm Power", "H-Norm Digit", "H-Norm Power"};
  const std::string digit = std::to_string(channel_digit);
  for (std::size_t i = 0; i < block.size(); ++i) {
    std::string line = kLabels[i];
    line += '(';
    line += digit;
    line += ") ";
    line.append(separator);
    line += std::to_string(block[i]);
    if (line.size() > kHeaderLineLimit) {
      throw EConvertError("Résultat de Format supérieur à 4096 caractères");
    }
    file.WriteLine(line);
  }
}

namespace {

void AppendSampleValue(std::string& line, std::string_view text, double scale,
                       char decimal_separator) {
  AppendNumberText(ExtendedProduct(TextToInt(text), scale), decimal_separator, line);
}

// The time of sample n, (n - H-zero) times the horizontal scale; the
// difference is taken in 64 bits.
void AppendTimeValue(std::string& line, const DataLineInputs& inputs, int n) {
  AppendNumberText(ExtendedProduct(static_cast<std::int64_t>(n) - inputs.first_h_zero,
                                   inputs.first_horizontal_scale),
                   inputs.decimal_separator, line);
}

}  // namespace

std::string DataLine(const DataLineInputs& inputs, int n, bool raw) {
  const SampleStore& store = *inputs.store;
  const std::string& separator = inputs.separator;
  std::string line;
  if (!inputs.second_channel) {
    const std::string& sample = store.Sample(inputs.first_digit, n);
    if (raw) {
      return sample;
    }
    AppendTimeValue(line, inputs, n);
    line += separator;
    AppendSampleValue(line, sample, inputs.first_vertical_scale, inputs.decimal_separator);
    return line;
  }

  const std::string& bank0 = store.Sample(0, n);
  const std::string& bank1 = store.Sample(1, n);
  if (raw) {
    line = bank0;
    line += separator;
    line += bank1;
    return line;
  }
  const bool second_is_bank1 = inputs.second_digit == 1;
  const double scale0 = second_is_bank1 ? inputs.first_vertical_scale : inputs.second_vertical_scale;
  const double scale1 = second_is_bank1 ? inputs.second_vertical_scale : inputs.first_vertical_scale;
  AppendTimeValue(line, inputs, n);
  line += separator;
  AppendSampleValue(line, bank0, scale0, inputs.decimal_separator);
  line += separator;
  AppendSampleValue(line, bank1, scale1, inputs.decimal_separator);
  return line;
}

void WriteDataLines(AcquisitionFile& file, const DataLineInputs& inputs,
                    const std::function<bool()>& raw_flag) {
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    file.WriteLine(DataLine(inputs, n, raw_flag()));
  }
}

}  // namespace acq
