#pragma once
// The acquisition file: one text file per transfer, header blocks then 4000
// data lines, one byte per character, every line ended by CR LF.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "common/sample_store.hpp"

namespace acq {

class AcquisitionFile {
 public:
  // Creates the file, or empties the file of that name. Throws EInOutError.
  explicit AcquisitionFile(const std::string& path);
  // Writes what is pending and closes, ignoring failures: only for a file
  // that Close could not be called on.
  ~AcquisitionFile();
  AcquisitionFile(const AcquisitionFile&) = delete;
  AcquisitionFile& operator=(const AcquisitionFile&) = delete;

  // Appends the line and CR LF. Throws EInOutError; after a failure the file
  // takes no further line.
  void WriteLine(std::string_view line);
  // Writes what is pending and closes. Throws EInOutError. Does nothing when
  // already closed.
  void Close();
  bool IsOpen() const noexcept;

 private:
  void Flush();
  void WriteOut(const char* data, std::size_t size);
  void CloseQuietly() noexcept;
  void CutToWholeLines() noexcept;
  // The POSIX descriptor or the Windows HANDLE; -1 when closed (never a
  // handle that CreateFileA gives).
  std::intptr_t native_ = -1;
  std::string pending_;
  int failure_ = 0;  // the platform error of the first failed write, 0 while none
  // Where the file stands: bytes that reached it, the end of the last whole
  // line among them, and the ends of the lines still on their way. A write
  // that fails part way is cut back to the last whole line.
  std::uint64_t written_ = 0;
  std::uint64_t whole_lines_end_ = 0;
  std::deque<std::uint64_t> line_ends_;
};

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
