// SPDX-License-Identifier: MIT
#include "plot/acquisition_plot.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"
#include "common/int_text.hpp"
#include "common/sample_store.hpp"
#include "output/acquisition_lines.hpp"

#if defined(_WIN32)
#include "common/long_path.hpp"
#include "common/wide_text.hpp"
#endif

namespace acq::plot {

namespace {

// Reads an acquisition text file back into time and voltage series with per-channel statistics, or
// into a French error message. ReadAcquisitionFile loads the bytes and ReadAcquisitionText runs a
// Reader over them: the header lines come first, since they fix the channel count and the possible
// separators, then the first data lines settle the separator and whether the samples are raw. Raw
// samples are converted to text lines and pass through the same parser as converted ones. Lines,
// fields and separators are views into the text, which must outlive the Reader.
constexpr std::size_t kHeaderLines = 8;
// Counted in bytes, not characters, by Shown.
constexpr std::size_t kShownLimit = 60;

// The lines are views without their line ends, so the text they were cut from must stay alive and
// unmoved.
struct FileLines {
  std::vector<std::string_view> lines;
  bool last_cut = false;  // the text stops inside a line
};

// Lines end with CR LF, or LF alone in a file that was edited.
FileLines SplitLines(std::string_view text) {
  FileLines result;
  // About the size of a data line; the vector grows when the lines are
  // shorter (counting them first would read the text twice).
  result.lines.reserve(text.size() / 16 + 16);
  const char* start = text.data();
  const char* const end = text.data() + text.size();
  while (start < end) {
    const auto* newline = static_cast<const char*>(
        std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    if (newline == nullptr) {
      // Whatever follows the last newline is left out of `lines` and only flagged: "a\r\nb" gives
      // the single line "a" with last_cut set. A text ending in a newline leaves the flag false.
      result.last_cut = true;
      break;
    }
    std::size_t size = static_cast<std::size_t>(newline - start);
    if (size > 0 && start[size - 1] == '\r') --size;
    result.lines.emplace_back(start, size);
    start = newline + 1;
  }
  return result;
}

// `index` counts from 0, the message from 1.
std::string LineMessage(std::size_t index, const std::string& what) {
  return "Ligne " + std::to_string(index + 1) + " : " + what;
}

// Space and tab are named in words because they would not be recognizable between the quotes;
// Shown would even turn a tab into "?".
std::string SeparatorShown(std::string_view separator) {
  if (separator == " ") return "espace";
  if (separator == "\t") return "tabulation";
  return "« " + Shown(separator) + " »";
}

// Accepts one leading minus and no plus. The size of the number is not checked here, so callers
// that need it in range also use TryTextToInt.
bool IsWholeNumberText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A number text of the converted layouts, with either decimal separator:
// -?digits[(.|,)digits][E-?digits].
bool ReadNumberText(std::string_view text, double& value) {
  // The buffer is filled only when a comma has to become a point, but its size bounds every text:
  // 64 characters or more are refused.
  char buffer[64];
  if (text.empty() || text.size() >= sizeof buffer) return false;
  // The digits are gathered while the text is checked: a number of at most
  // 2^53 scaled by an exact power of ten is one correctly rounded
  // operation, the value from_chars gives; any other goes to from_chars.
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::uint64_t digits_value = 0;
  bool exact = true;
  std::size_t i = 0;
  auto digits = [&](bool gather) {
    const std::size_t from = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (!gather) continue;
      // Tested before the digit is added: below 2^53 / 10, rounded down to 900719925474099, ten
      // times the value plus 9 is still under 2^53. Once `exact` is false it stays so, and a later
      // unsigned wrap of digits_value does no harm because the value is no longer used.
      if (digits_value >= kExactLimit / 10) exact = false;
      digits_value = digits_value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return i > from;
  };
  const bool negative = text[i] == '-';
  if (negative) ++i;
  if (!digits(true)) return false;
  std::size_t comma = std::string_view::npos;
  int scale = 0;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    if (text[i] == ',') comma = i;
    const std::size_t from = ++i;
    if (!digits(true)) return false;
    // The fraction digits were gathered into the same whole number, so their count becomes a
    // negative power: "12.5" is 125 with scale -1.
    scale = -static_cast<int>(i - from);
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    const bool negative_power = i < text.size() && text[i] == '-';
    if (negative_power) ++i;
    const std::size_t from = i;
    if (!digits(false)) return false;
    // Limiting the exponent to three digits here keeps `power` at 999 or less, so the int cannot
    // overflow; longer exponents are left to from_chars.
    if (i - from > 3) {
      exact = false;
    } else {
      int power = 0;
      for (std::size_t k = from; k < i; ++k) power = power * 10 + (text[k] - '0');
      // Adds to the scale of the fraction: "1.25E-5" is 125 with scale -2 - 5 = -7, computed as
      // 125 / 1e7.
      scale += negative_power ? -power : power;
    }
  }
  if (i != text.size()) return false;
  if (exact && scale >= -22 && scale <= 22) {
    const auto whole = static_cast<double>(digits_value);
    // A negative scale divides, because 1e-7 and its like have no exact double while 1e7 has;
    // multiplying by an inexact power would round twice.
    const double magnitude = scale < 0 ? whole / kExactTens[-scale] : whole * kExactTens[scale];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  const char* begin = text.data();
  if (comma != std::string_view::npos) {
    // from_chars knows only the point.
    std::copy(text.begin(), text.end(), buffer);
    buffer[comma] = '.';
    begin = buffer;
  }
  const auto [end, error] = std::from_chars(begin, begin + text.size(), value);
  // The form was checked above, so words such as "inf" never get here; a number outside the range
  // of double is still refused through `error`.
  return error == std::errc() && end == begin + text.size();
}

// The ways of reading pieces[from…] as `count` numbers, each made of
// consecutive pieces joined again by the separator; counting stops at 2.
// The first way found is left in `values`.
int CountGroupings(std::string_view line, const std::vector<std::string_view>& pieces,
                   std::size_t from, std::size_t count, std::string_view separator,
                   double* values) {
  // All numbers are placed; it is a way only if no piece is left over.
  if (count == 0) return from == pieces.size() ? 1 : 0;
  int ways = 0;
  // Holds the values after the first, at most two for the three fields of a line.
  double first_found[3];
  // The bound leaves at least one piece for each number still to come. With separator "-", "1--2"
  // splits into "1", "" and "2" and has one way, 1 and -2; with separator "0", "1002" has two,
  // 1|02 and 10|2.
  for (std::size_t end = from + 1; end + count - 1 <= pieces.size() && ways < 2; ++end) {
    const char* begin = pieces[from].data();
    // The group spans from the start of its first piece to the end of its last, separators
    // included. This needs the pieces to be views into one line, in order.
    const std::string_view group(begin, static_cast<std::size_t>(pieces[end - 1].data() +
                                                                 pieces[end - 1].size() - begin));
    double value = 0;
    if (!ReadNumberText(group, value)) continue;
    const int rest = CountGroupings(line, pieces, end, count - 1, separator, values + 1);
    // Later attempts overwrite values + 1 onward, so the first way is copied aside now and put
    // back after the loop.
    if (rest > 0 && ways == 0) {
      values[0] = value;
      std::copy(values + 1, values + count, first_found);
    }
    ways += rest;
  }
  if (ways > 0) std::copy(first_found, first_found + count - 1, values + 1);
  return std::min(ways, 2);
}

// The time and the values of two channels.
constexpr std::size_t kMostFields = 3;

// Splits `line` at each `separator` into `fields`, up to `limit` of them;
// gives the number of fields, or limit + 1 when the line has more.
std::size_t SplitFields(std::string_view line, std::string_view separator,
                        std::string_view* fields, std::size_t limit) {
  std::size_t found = 0;
  // Both branches test `limit` before storing, so `fields` needs room for just `limit` entries. An
  // empty line counts as one empty field.
  if (separator.size() == 1) {
    // One pass over the characters: a call to find each field costs more
    // than the few characters of a number.
    const char mark = separator.front();
    const char* start = line.data();
    const char* const end = start + line.size();
    for (const char* p = start;; ++p) {
      if (p != end && *p != mark) continue;
      if (found == limit) return limit + 1;
      fields[found++] = std::string_view(start, static_cast<std::size_t>(p - start));
      if (p == end) return found;
      start = p + 1;
    }
  }
  std::size_t start = 0;
  for (;;) {
    if (found == limit) return limit + 1;
    const std::size_t at = line.find(separator, start);
    if (at == std::string_view::npos) {
      fields[found++] = line.substr(start);
      return found;
    }
    fields[found++] = line.substr(start, at - start);
    start = at + separator.size();
  }
}

// The fields of a converted data line: the time and one value per channel.
// Empty on success, else why the line does not fit.
std::string ReadConvertedLine(std::string_view line, std::string_view separator,
                              std::size_t count, double* values) {
  // An empty separator would be found at every position without moving on, so the splitting loops
  // below rely on this return.
  if (separator.empty()) {
    return "sans séparateur entre les champs, les valeurs ne se distinguent pas.";
  }
  // Most lines hold the separator only between their fields.
  std::string_view few[kMostFields];
  // The count test keeps the split within `few`. Any other number of fields falls through to the
  // full split, which needs all the pieces to name the cause or try the groupings.
  if (count <= kMostFields && SplitFields(line, separator, few, count) == count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!ReadNumberText(few[i], values[i])) {
        return "« " + Shown(few[i]) + " » n'est pas un nombre.";
      }
    }
    return {};
  }
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(separator, start);
    if (at == std::string_view::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, at - start));
    start = at + separator.size();
  }
  // Tested before the groupings are counted: "0,5,1,25" for two values has commas that may be
  // decimal marks, and with no point in the line it is reported as ambiguous instead of being
  // regrouped.
  if (fields.size() > count && separator.find(',') != std::string_view::npos &&
      line.find('.') == std::string_view::npos) {
    return "le séparateur " + SeparatorShown(separator) +
           " est aussi la virgule décimale des nombres : les champs ne se distinguent pas.";
  }
  if (fields.size() < count) {
    return "« " + Shown(line) + " » ne suit pas la disposition du fichier : " +
           std::to_string(count) + " valeurs séparées par " + SeparatorShown(separator) +
           " attendues.";
  }
  if (fields.size() == count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!ReadNumberText(fields[i], values[i])) {
        return "« " + Shown(fields[i]) + " » n'est pas un nombre.";
      }
    }
    return {};
  }
  // The separator is also found inside the numbers (a minus sign, a digit):
  // the line is read when exactly one way of grouping its pieces gives
  // `count` numbers.
  if (CountGroupings(line, fields, 0, count, separator, values) != 1) {
    return "le séparateur " + SeparatorShown(separator) +
           " se trouve aussi dans les nombres : les champs ne se distinguent pas.";
  }
  return {};
}

// One channel's header: the digit its lines share and their values, in line order.
struct Header {
  std::int32_t digit = 0;
  ParameterBlock block{};
};

// The part of header line `index` after "Label(d) ", and its channel digit.
std::optional<std::string_view> HeaderRest(std::string_view line, std::size_t index,
                                           std::int32_t& digit) {
  // The label is compared up to its parenthesis using a prefix built with digit 0. The digit is
  // then parsed and the whole prefix rebuilt from it, so a different spelling of the same number
  // does not match.
  const std::string model = HeaderLinePrefix(index, 0);
  const std::size_t open = model.find('(') + 1;
  if (line.substr(0, open) != std::string_view(model).substr(0, open)) return std::nullopt;
  const std::size_t close = line.find(") ", open);
  if (close == std::string_view::npos ||
      !TryTextToInt(line.substr(open, close - open), digit) ||
      line.substr(0, close + 2) != HeaderLinePrefix(index, digit)) {
    return std::nullopt;
  }
  return line.substr(close + 2);
}

// The separators the header lines allow, longest first: a text that every
// line has after its ") ", followed by its value alone.
std::vector<std::string_view> SeparatorCandidates(const std::vector<std::string_view>& rests) {
  // The separator can be no longer than what all the rests have in common at their start. The list
  // must not be empty.
  std::size_t common = rests.front().size();
  for (const std::string_view rest : rests) {
    const auto mismatch = std::mismatch(rest.begin(), rest.end(), rests.front().begin(),
                                        rests.front().begin() + static_cast<std::ptrdiff_t>(common));
    common = std::min<std::size_t>(common, mismatch.first - rest.begin());
  }
  std::vector<std::string_view> candidates;
  // Runs from the common length down to 0, both included. Rests ";5" and ";12" allow just ";",
  // while "-5" and "-3" allow "-" and then the empty separator, as the minus may belong to either;
  // the data lines settle which.
  for (std::size_t size = common + 1; size-- > 0;) {
    const bool fits = std::all_of(rests.begin(), rests.end(), [&](std::string_view rest) {
      std::int32_t value = 0;
      return IsWholeNumberText(rest.substr(size)) && TryTextToInt(rest.substr(size), value);
    });
    if (fits) candidates.push_back(rests.front().substr(0, size));
  }
  return candidates;
}

// What ChooseLayout finds out; the separator is a view into the first header line.
struct Layout {
  std::string_view separator;
  bool raw = false;
};

// The sample fields of a raw data line: 5 bytes each, the separator between.
bool SplitRawLine(std::string_view line, std::string_view separator, std::size_t channels,
                  std::string_view* fields) {
  // The exact length is required first, which keeps the cuts below inside the line. Two channels
  // with ";" make 5 + 1 + 5 = 11 characters.
  const std::size_t size = channels * kSampleSize + (channels - 1) * separator.size();
  if (line.size() != size) return false;
  if (channels == 2 && line.substr(kSampleSize, separator.size()) != separator) return false;
  fields[0] = line.substr(0, kSampleSize);
  if (channels == 2) fields[1] = line.substr(kSampleSize + separator.size());
  return true;
}

// Having the raw size is not enough: each sample field must also parse as an integer, since a
// converted line can happen to have the same length.
bool LooksRaw(std::string_view line, std::string_view separator, std::size_t channels) {
  std::string_view fields[2];
  std::int32_t value = 0;
  if (!SplitRawLine(line, separator, channels, fields)) return false;
  for (std::size_t i = 0; i < channels; ++i) {
    if (!TryTextToInt(fields[i], value)) return false;
  }
  return true;
}

// Parses one text into one plot: the constructor splits the lines and Read does the rest, once per
// object. The plot is filled by reference and must outlive the Reader.
class Reader {
 public:
  Reader(std::string_view text, AcquisitionPlot& plot) : file_(SplitLines(text)), plot_(plot) {}

  void Read() {
    if (!ReadHeaders()) return;
    const std::size_t channels = headers_.size();
    const std::size_t first_data = channels * kHeaderLines;
    // ReadHeaders has checked that all header lines exist, so this cannot go below zero.
    std::size_t count = file_.lines.size() - first_data;
    if (count > static_cast<std::size_t>(kSamplesPerChannel)) {
      Fail(LineMessage(first_data + kSamplesPerChannel,
                       "ligne en trop après les 4000 échantillons."));
      return;
    }
    const Layout layout = ChooseLayout(first_data);
    plot_.raw = layout.raw;
    for (std::size_t c = 0; c < channels; ++c) {
      // With two channels the label follows the position, 0 then 1, whatever digits the headers
      // carry; a single channel takes its header digit.
      plot_.channels.emplace_back().label =
          "Voie " + std::to_string(channels == 2 ? static_cast<std::int32_t>(c) : headers_[0].digit);
    }
    // Must run before Interval and ReadRaw, which derive scales from the blocks filled here.
    TakeBlocks(layout);
    plot_.interval = Interval();
    const bool read = layout.raw ? ReadRaw(layout, first_data, count)
                                 : ReadConverted(layout.separator, first_data, count);
    if (!read) return;
    // A cut last line is not in `count`, but it brings the notice even when all the samples are
    // there. The plot is kept in both cases.
    if (count < static_cast<std::size_t>(kSamplesPerChannel) || file_.last_cut) {
      plot_.notice = "Fichier incomplet : " + std::to_string(count) + " échantillons sur 4000.";
    }
    for (PlotChannel& channel : plot_.channels) Summarize(channel);
  }

 private:
  // Drops the series read so far, so a failure midway does not leave a partial curve beside its
  // error message.
  void Fail(std::string message) {
    plot_.error = std::move(message);
    plot_.seconds.clear();
    plot_.channels.clear();
  }

  bool ReadHeaders() {
    // A second header block is recognized by line index 8 starting like the first header line.
    // Otherwise the file counts as one channel and that line is taken as data.
    const std::size_t channels =
        file_.lines.size() > kHeaderLines &&
                file_.lines[kHeaderLines].starts_with(HeaderLinePrefix(0, 0).substr(0, 13))
            ? 2
            : 1;
    for (std::size_t c = 0; c < channels; ++c) {
      Header header;
      for (std::size_t i = 0; i < kHeaderLines; ++i) {
        const std::size_t index = c * kHeaderLines + i;
        // Reached when the file stops inside a header block. A text with some characters but no
        // newline has no lines either, so last_cut tells it from an empty file.
        if (index >= file_.lines.size()) {
          Fail(file_.lines.empty() && !file_.last_cut
                   ? std::string("Fichier vide : ce n'est pas un fichier d'acquisition.")
                   : "Fichier incomplet : l'en-tête s'arrête à la ligne " +
                         std::to_string(file_.lines.size()) + ".");
          return false;
        }
        std::int32_t digit = 0;
        const auto rest = HeaderRest(file_.lines[index], i, digit);
        // The first line of a block sets the digit and the other seven must repeat it. The two
        // blocks are not compared with each other.
        if (!rest || (i > 0 && digit != header.digit)) {
          Fail(LineMessage(index, "« " + Shown(file_.lines[index]) + " » n'est pas la ligne « " +
                                      HeaderLinePrefix(i, header.digit) +
                                      "… » d'un fichier d'acquisition."));
          return false;
        }
        header.digit = digit;
        // Kept in file order, eight per channel, so TakeBlocks can find line i of channel c at c *
        // 8 + i.
        rests_.push_back(*rest);
      }
      headers_.push_back(header);
    }
    // Taken over the lines of all channels together, so that one separator has to suit both
    // blocks.
    candidates_ = SeparatorCandidates(rests_);
    if (candidates_.empty()) {
      Fail(LineMessage(0, "les lignes d'en-tête n'ont pas le même séparateur."));
      return false;
    }
    return true;
  }

  // The separator and the kind of data lines: the longest separator the
  // headers allow under which one of the first data lines fits.
  Layout ChooseLayout(std::size_t first_data) const {
    constexpr std::size_t kLinesTried = 8;
    const std::size_t channels = headers_.size();
    // Several lines are tried so that one damaged line at the start does not decide the layout;
    // the full read then reports it.
    for (std::size_t i = first_data; i < file_.lines.size() && i < first_data + kLinesTried; ++i) {
      for (const std::string_view separator : candidates_) {
        // Raw is tested first for each separator; the converted reading expects one field more,
        // the time.
        if (LooksRaw(file_.lines[i], separator, channels)) return {separator, true};
        double values[3];
        if (ReadConvertedLine(file_.lines[i], separator, channels + 1, values).empty()) {
          return {separator, false};
        }
      }
    }
    // With no data lines, or none that fits, the longest candidate is used as converted text, and
    // reading then names the first line that fails.
    return {candidates_.front(), false};
  }

  void TakeBlocks(Layout layout) {
    for (std::size_t c = 0; c < headers_.size(); ++c) {
      for (std::size_t i = 0; i < kHeaderLines; ++i) {
        std::int32_t& value = headers_[c].block[i];
        // The result needs no check: SeparatorCandidates kept only lengths after which each of
        // these rests parses as an integer.
        TryTextToInt(rests_[c * kHeaderLines + i].substr(layout.separator.size()), value);
      }
    }
  }

  // Zero stands for an interval the header values do not give. That alone does not stop a
  // converted file, which carries its own times.
  double Interval() const {
    try {
      return DeriveScales(headers_[0].block).horizontal;
    } catch (const Exception&) {
      return 0;
    }
  }

  // Expects plot_.channels to hold one entry per header already. Field 0 is the time, field c + 1
  // the value of channel c.
  bool ReadConverted(std::string_view separator, std::size_t first_data, std::size_t count) {
    const std::size_t channels = headers_.size();
    plot_.seconds.reserve(count);
    for (PlotChannel& channel : plot_.channels) channel.volts.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
      double values[3];
      const std::string why =
          ReadConvertedLine(file_.lines[first_data + n], separator, channels + 1, values);
      if (!why.empty()) {
        Fail(LineMessage(first_data + n, why));
        return false;
      }
      plot_.seconds.push_back(values[0]);
      for (std::size_t c = 0; c < channels; ++c) plot_.channels[c].volts.push_back(values[c + 1]);
    }
    return true;
  }

  // Converts the raw samples as a transfer converts them, into the text of
  // the converted layout, and reads that.
  bool ReadRaw(Layout layout, std::size_t first_data, std::size_t count) {
    const std::size_t channels = headers_.size();
    SampleStore store;
    for (std::size_t n = 0; n < count; ++n) {
      const std::string_view line = file_.lines[first_data + n];
      std::string_view fields[2];
      if (!SplitRawLine(line, layout.separator, channels, fields)) {
        Fail(LineMessage(first_data + n,
                         "« " + Shown(line) + " » ne suit pas la disposition du fichier (données brutes, " +
                             std::to_string(channels) + (channels == 2 ? " voies)." : " voie).")));
        return false;
      }
      for (std::size_t c = 0; c < channels; ++c) {
        std::int32_t value = 0;
        if (!TryTextToInt(fields[c], value)) {
          Fail(LineMessage(first_data + n, ConvertErrorMessage(Shown(fields[c])) + "."));
          return false;
        }
        // The bank follows the same rule as the label: position with two channels, header digit
        // with one.
        const std::int32_t bank = channels == 2 ? static_cast<std::int32_t>(c) : headers_[0].digit;
        // Checked before Store, because a single channel's digit comes from the file and may name
        // no bank.
        if (!SampleStore::HasBank(bank)) {
          Fail(LineMessage(0, "la voie " + std::to_string(bank) + " n'existe pas sur l'oscilloscope."));
          return false;
        }
        // Sample positions in the store start at 1, hence n + 1. The pointer leads into the file
        // text, where no terminator follows the sample.
        store.Store(bank, static_cast<int>(n + 1), fields[c].data());
      }
    }
    DataLineInputs inputs;
    inputs.store = &store;
    // Independent of the file's own separator: these lines are read back at once, and ";" with a
    // point cannot be confused with part of a number.
    inputs.separator = ";";
    inputs.decimal_separator = '.';
    try {
      inputs.first = {headers_[0].digit, DeriveScales(headers_[0].block)};
      if (channels == 2) inputs.second = ChannelDescription{headers_[1].digit, DeriveScales(headers_[1].block)};
    } catch (const Exception& error) {
      Fail(LineMessage(0, "les paramètres des voies ne donnent pas d'échelle (" + error.Message() + ")."));
      return false;
    }
    // The converted lines one after the other in one text.
    std::string converted;
    // End offsets are recorded instead of views because appending may move the characters of
    // `converted`; the views are made once it has stopped growing.
    std::vector<std::size_t> ends;
    ends.reserve(count);
    MakeDataLines(inputs, false, static_cast<int>(count), [&](int, std::string_view line) {
      converted.append(line);
      ends.push_back(converted.size());
    });
    FileLines own;
    own.lines.reserve(count);
    std::size_t start = 0;
    for (const std::size_t end : ends) {
      own.lines.emplace_back(converted.data() + start, end - start);
      start = end;
    }
    // ReadConverted takes its lines from file_, so the converted ones stand in during the call,
    // starting at index 0. Swapping back restores the last_cut flag that Read tests afterwards.
    std::swap(own, file_);
    const bool read = ReadConverted(inputs.separator, 0, count);
    std::swap(own, file_);
    return read;
  }

  static void Summarize(PlotChannel& channel) {
    // With no samples the statistics keep their initial values, which also avoids dividing by
    // zero.
    if (channel.volts.empty()) return;
    // One pass, without a branch on the data: the first lowest and the last
    // highest value, as minmax_element gives them, and the sum in order.
    double low = channel.volts.front();
    double high = low;
    double sum = 0;
    for (const double volts : channel.volts) {
      low = volts < low ? volts : low;
      high = volts < high ? high : volts;
      sum += volts;
    }
    channel.minimum = low;
    channel.maximum = high;
    channel.peak_to_peak = high - low;
    channel.mean = sum / static_cast<double>(channel.volts.size());
  }

  FileLines file_;
  AcquisitionPlot& plot_;
  std::vector<Header> headers_;
  // The header lines after their ") ", still with separator and value; candidates_ holds views
  // into the first of them.
  std::vector<std::string_view> rests_;
  std::vector<std::string_view> candidates_;
};

// The local date and time of the last change, or an empty text when a step fails; a missing date
// is not an error for the plot.
std::string FileDate(const std::filesystem::path& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return {};
  // The file clock's epoch differs between platforms: the time is taken as
  // its distance from now.
  const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      written - std::filesystem::file_time_type::clock::now());
  const std::time_t time = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + since);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &time) != 0) return {};
#else
  if (localtime_r(&time, &local) == nullptr) return {};
#endif
  char text[32];
  return std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local) > 0 ? text : "";
}

}  // namespace

std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, kShownLimit)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 32 || byte > 126 ? '?' : c;
  }
  if (text.size() > kShownLimit) shown += "…";
  return shown;
}

AcquisitionPlot ReadAcquisitionText(std::string_view text, std::string path) {
  AcquisitionPlot plot;
  plot.path = std::move(path);
  Reader(text, plot).Read();
  return plot;
}

// The path as narrow text for the plot and its messages; files are opened through the path object,
// not through this text.
std::string PathText(const std::filesystem::path& path) {
#if defined(_WIN32)
  return CodePageFromWide(path.native(), 0);  // CP_ACP
#else
  return path.native();
#endif
}

AcquisitionPlot ReadAcquisitionFile(const std::filesystem::path& path) {
#if defined(_WIN32)
  const std::filesystem::path opened(SystemPath(path));
#else
  const std::filesystem::path& opened = path;
#endif
  // Binary mode leaves the bytes as they are on Windows too, where text mode would translate line
  // ends; SplitLines removes the CR itself.
  std::ifstream stream(opened, std::ios::binary);
  std::string bytes;
  if (stream) {
    // In one read when the size is known; a stream without one (a pipe)
    // is read to its end.
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(opened, size_error);
    if (!size_error && size > 0 && size < bytes.max_size()) {
      bytes.resize(static_cast<std::size_t>(size));
      stream.read(bytes.data(), static_cast<std::streamsize>(size));
      // The size was taken before the read, so a file that has shrunk since is cut to the bytes
      // obtained; one that has grown gets its tail from the append below.
      bytes.resize(static_cast<std::size_t>(stream.gcount()));
      // A short read sets eofbit and failbit, which are dropped here; badbit is kept for the test
      // after the read.
      if (stream.eof()) stream.clear(stream.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    }
    bytes.append(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  const std::string text = PathText(path);
  // Covers a file that did not open and a device error during reading. An empty file passes and
  // gets its message from ReadHeaders.
  if (!stream.is_open() || stream.bad()) {
    AcquisitionPlot plot;
    plot.path = text;
    plot.file = path;
    plot.error = "Impossible de lire le fichier « " + text + " ».";
    return plot;
  }
  AcquisitionPlot plot = ReadAcquisitionText(bytes, text);
  plot.file = path;
  plot.date = FileDate(opened);
  return plot;
}

}  // namespace acq::plot
