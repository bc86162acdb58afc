// SPDX-License-Identifier: MIT
#pragma once
// The acquisition file on disk: opened (created when it is not there),
// emptied when its first bytes are written, written line by line in whole
// blocks, every line ended by CR LF, and closed. A file closed before any
// byte was written keeps what it held.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace acq {

class AcquisitionFile {
 public:
  // Output goes to the file in whole blocks of this size, and the rest at
  // the close. While lines come one after the other, the blocks are written
  // once this much is pending; WriteWholeBlocks writes them at once, before
  // the program waits on something else.
  static constexpr std::size_t kBlockSize = 128;
  static constexpr std::size_t kBatchSize = 8192;

  // Opens the file of that name for writing, creating it when it is not
  // there; an existing file keeps its bytes until the first write, which
  // empties it first. Throws FileError. Windows: through the UTF-16
  // calls, a path longer than MAX_PATH included.
  explicit AcquisitionFile(const std::filesystem::path& path);
  // Writes what is pending and closes, ignoring failures: only for a file
  // that Close could not be called on.
  ~AcquisitionFile();
  AcquisitionFile(const AcquisitionFile&) = delete;
  AcquisitionFile& operator=(const AcquisitionFile&) = delete;

  // Appends the line and CR LF. Throws FileError; after a failure the file
  // takes no further line.
  void WriteLine(std::string_view line);
  // The same for the line that `make` appends to the string it is given:
  // when `make` throws, nothing of that line is kept.
  template <typename Make>
  void WriteLineMadeBy(Make&& make) {
    ThrowIfFailed();
    const std::size_t start = pending_.size();
    try {
      make(pending_);
    } catch (...) {
      pending_.resize(start);
      throw;
    }
    EndLine();
  }
  // Writes the whole blocks pending. Throws FileError.
  void WriteWholeBlocks();
  // Writes what is pending and closes. Throws FileError. Does nothing when
  // already closed.
  void Close();
  bool IsOpen() const noexcept;

 private:
  void ThrowIfFailed() const;
  void EndLine();
  void Flush();
  void WriteOut(const char* data, std::size_t size);
  void CloseQuietly() noexcept;
  void CutToWholeLines() noexcept;
  // The POSIX descriptor or the Windows HANDLE; -1 when closed (never a
  // handle that CreateFileW gives).
  std::intptr_t native_ = -1;
  bool empty_at_first_write_ = false;  // a regular file whose old bytes are still there
  std::string pending_;
  int failure_ = 0;  // the platform error of the first failed write, 0 while none
  // Where the file stands: bytes that reached it, the end of the last whole
  // line among them, and the ends of the lines still on their way. A write
  // that fails part way is cut back to the last whole line.
  std::uint64_t written_ = 0;
  std::uint64_t whole_lines_end_ = 0;
  std::vector<std::uint64_t> line_ends_;
};

}  // namespace acq
