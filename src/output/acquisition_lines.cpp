#include "output/acquisition_lines.hpp"

#include "common/errors.hpp"
#include "common/int_text.hpp"
#include "common/interruption.hpp"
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

// The time of sample n, (n - H-zero) times the horizontal scale, both the
// first channel's; the difference is taken in 64 bits.
void AppendTimeValue(std::string& line, const DataLineInputs& inputs, int n) {
  const ChannelScales& first = inputs.first.scales;
  AppendNumberText(ExtendedProduct(static_cast<std::int64_t>(n) - first.h_zero, first.horizontal),
                   inputs.decimal_separator, line);
}

}  // namespace

void AppendDataLine(const DataLineInputs& inputs, int n, bool raw, std::string& line) {
  const SampleStore& store = *inputs.store;
  const std::string_view separator = inputs.separator;
  if (!inputs.second) {
    const std::string_view sample = store.Sample(inputs.first.digit, n);
    if (raw) {
      line.append(sample);
      return;
    }
    AppendTimeValue(line, inputs, n);
    line.append(separator);
    AppendSampleValue(line, sample, inputs.first.scales.vertical, inputs.decimal_separator);
    return;
  }

  // Bank 0 fills the first column and bank 1 the second, whichever was read
  // first; each bank takes the vertical scale of the channel that filled it.
  const std::string_view bank0 = store.Sample(0, n);
  const std::string_view bank1 = store.Sample(1, n);
  if (raw) {
    line.append(bank0);
    line.append(separator);
    line.append(bank1);
    return;
  }
  const bool second_is_bank1 = inputs.second->digit == 1;
  const double first_scale = inputs.first.scales.vertical;
  const double second_scale = inputs.second->scales.vertical;
  AppendTimeValue(line, inputs, n);
  line.append(separator);
  AppendSampleValue(line, bank0, second_is_bank1 ? first_scale : second_scale,
                    inputs.decimal_separator);
  line.append(separator);
  AppendSampleValue(line, bank1, second_is_bank1 ? second_scale : first_scale,
                    inputs.decimal_separator);
}

std::string DataLine(const DataLineInputs& inputs, int n, bool raw) {
  std::string line;
  AppendDataLine(inputs, n, raw, line);
  return line;
}

void WriteDataLines(AcquisitionFile& file, const DataLineInputs& inputs, bool raw) {
  std::string line;
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    ThrowIfInterrupted();
    line.clear();
    AppendDataLine(inputs, n, raw, line);
    file.WriteLine(line);
  }
}

}  // namespace acq
