// SPDX-License-Identifier: MIT
#include "output/acquisition_lines.hpp"

#include <array>
#include <charconv>
#include <memory>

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

std::string HeaderLinePrefix(std::size_t index, std::int32_t channel_digit) {
  std::string prefix = kParameterNames[index];
  prefix += '(';
  prefix += std::to_string(channel_digit);
  prefix += ") ";
  return prefix;
}

void WriteHeaderBlock(AcquisitionFile& file, std::int32_t channel_digit,
                      std::string_view separator, const ParameterBlock& block) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    std::string line = HeaderLinePrefix(i, channel_digit);
    line.append(separator);
    line += std::to_string(block[i]);
    if (line.size() > kHeaderLineLimit) {
      throw ConversionError("Résultat de Format supérieur à 4096 caractères");
    }
    file.WriteLine(line);
  }
}

namespace {

// The texts of one column's sample values. A column has one scale for the
// whole file, and its samples, whole numbers of a few digits that change
// little from one to the next, come back often: a value met before takes
// the text it gave, from a table kept by the value's low bits.
class SampleValueTexts {
 public:
  SampleValueTexts(double scale, char decimal_separator)
      : scale_(scale), decimal_separator_(decimal_separator) {}

  // Throws ConversionError when `text` is not a whole number.
  void Append(std::string& line, std::string_view text) {
    const std::int32_t value = TextToInt(text);
    Entry& entry = entries_[static_cast<std::uint32_t>(value) % kEntries];
    if (entry.size == 0 || entry.value != value) {
      const char* end =
          WriteNumberText(ExtendedProduct(value, scale_), decimal_separator_, entry.text);
      entry.size = static_cast<std::uint8_t>(end - entry.text);
      entry.value = value;
    }
    line.append(entry.text, entry.size);
  }

 private:
  static constexpr std::size_t kEntries = 1024;
  struct Entry {
    std::int32_t value = 0;
    std::uint8_t size = 0;  // 0 while unused: a number text is never empty
    char text[kNumberTextMaxSize];
  };
  double scale_;
  char decimal_separator_;
  std::array<Entry, kEntries> entries_{};
};

// The time of sample n, (n - H-zero) times the horizontal scale, both the
// first channel's; the difference is taken in 64 bits.
void AppendTimeValue(std::string& line, const DataLineInputs& inputs, int n) {
  const ChannelScales& first = inputs.first.scales;
  AppendNumberText(ExtendedProduct(static_cast<std::int64_t>(n) - first.h_zero, first.horizontal),
                   inputs.decimal_separator, line);
}

// The data lines of one file, in any order.
class DataLineText {
 public:
  explicit DataLineText(const DataLineInputs& inputs)
      : inputs_(inputs),
        store_(*inputs.store),
        separator_(inputs.separator),
        // Bank 0 fills the first column and bank 1 the second, whichever was
        // read first; each bank takes the vertical scale of the channel that
        // filled it.
        first_column_(ColumnScale(inputs, 0), inputs.decimal_separator),
        second_column_(ColumnScale(inputs, 1), inputs.decimal_separator) {}

  void Append(int n, bool raw, std::string& line) {
    if (raw && inputs_.numbered_raw) {
      char digits[8];
      line.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
      line.append(separator_);
    }
    if (!inputs_.second) {
      const std::string_view sample = store_.Sample(inputs_.first.digit, n);
      if (raw) {
        line.append(sample);
        return;
      }
      AppendTimeValue(line, inputs_, n);
      line.append(separator_);
      first_column_.Append(line, sample);
      return;
    }
    const std::string_view bank0 = store_.Sample(0, n);
    const std::string_view bank1 = store_.Sample(1, n);
    if (raw) {
      line.append(bank0);
      line.append(separator_);
      line.append(bank1);
      return;
    }
    AppendTimeValue(line, inputs_, n);
    line.append(separator_);
    first_column_.Append(line, bank0);
    line.append(separator_);
    second_column_.Append(line, bank1);
  }

 private:
  // The vertical scale of the column of bank `bank`; with one channel, the
  // one column takes the first channel's.
  static double ColumnScale(const DataLineInputs& inputs, int bank) {
    const double first = inputs.first.scales.vertical;
    if (!inputs.second) {
      return first;
    }
    const double second = inputs.second->scales.vertical;
    const bool second_is_bank1 = inputs.second->digit == 1;
    return (bank == 1) == second_is_bank1 ? second : first;
  }

  const DataLineInputs& inputs_;
  const SampleStore& store_;
  std::string_view separator_;
  SampleValueTexts first_column_;
  SampleValueTexts second_column_;
};

}  // namespace

void AppendDataLine(const DataLineInputs& inputs, int n, bool raw, std::string& line) {
  DataLineText(inputs).Append(n, raw, line);
}

std::string DataLine(const DataLineInputs& inputs, int n, bool raw) {
  std::string line;
  AppendDataLine(inputs, n, raw, line);
  return line;
}

void MakeDataLines(const DataLineInputs& inputs, bool raw, int count,
                   const std::function<void(int n, std::string_view line)>& take) {
  const auto text = std::make_unique<DataLineText>(inputs);
  std::string line;
  for (int n = 1; n <= count && n <= kSamplesPerChannel; ++n) {
    line.clear();
    text->Append(n, raw, line);
    take(n, line);
  }
}

void WriteDataLines(AcquisitionFile& file, const DataLineInputs& inputs, bool raw) {
  const auto text = std::make_unique<DataLineText>(inputs);
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    ThrowIfInterrupted();
    file.WriteLineMadeBy([&](std::string& line) { text->Append(n, raw, line); });
  }
}

}  // namespace acq
