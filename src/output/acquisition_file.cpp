#include "output/acquisition_file.hpp"

#include <cerrno>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/errors.hpp"
#include "common/int_text.hpp"
#include "output/io_error.hpp"
#include "output/number_text.hpp"

namespace acq {

namespace {

// Output goes to the file in whole blocks of this size, and the rest at the close.
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kHeaderLineLimit = 4096;
constexpr std::intptr_t kClosed = -1;

#if defined(_WIN32)

HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

std::intptr_t CreateNative(const std::string& path) {
  // Others may read the file while it is written, not write it.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RaiseInOutError(static_cast<int>(GetLastError()), true);
  }
  return reinterpret_cast<std::intptr_t>(handle);
}

// Writes all of `data`; 0 or the system's error code. `done` counts the
// bytes that reached the file, also when it fails part way.
int WriteNative(std::intptr_t native, const char* data, std::size_t size, std::size_t& done) {
  done = 0;
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!WriteFile(AsHandle(native), data, chunk, &written, nullptr)) {
      return static_cast<int>(GetLastError());
    }
    if (written == 0) {
      return 101;  // nothing taken and no error: the disk is full (the table's code)
    }
    data += written;
    size -= written;
    done += written;
  }
  return 0;
}

int CloseNative(std::intptr_t native) {
  return CloseHandle(AsHandle(native)) ? 0 : static_cast<int>(GetLastError());
}

void TruncateNative(std::intptr_t native, std::uint64_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(AsHandle(native), position, nullptr, FILE_BEGIN)) {
    SetEndOfFile(AsHandle(native));
  }
}

#else

[[noreturn]] void CloseAndRaise(int fd, int error) {
  ::close(fd);
  RaiseInOutError(error, true);
}

// As on Windows, where the file is shared for reading only, nobody else may
// write a regular file while it is open here: an exclusive lock on the whole
// file, held as long as this open file is, and taken before the file is
// emptied, so that a second writer is refused before it has cut anything.
// A file system that has no such locks writes without them. Devices and
// pipes are neither locked nor emptied.
void LockAndEmpty(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    CloseAndRaise(fd, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far it grows
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES)) {
    ::close(fd);
    RaiseFileInUse();
  }
  if (::ftruncate(fd, 0) != 0) {
    CloseAndRaise(fd, errno);
  }
}

std::intptr_t CreateNative(const std::string& path) {
  // Not blocking: an open that would wait (a FIFO without a reader) fails
  // at once. The writes then block as usual.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    RaiseInOutError(errno, true);
  }
  LockAndEmpty(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    CloseAndRaise(fd, errno);
  }
  return fd;
}

int WriteNative(std::intptr_t native, const char* data, std::size_t size, std::size_t& done) {
  done = 0;
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(native), data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return ENOSPC;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

int CloseNative(std::intptr_t native) {
  // The descriptor is gone whatever close says; EINTR is not an error here.
  return ::close(static_cast<int>(native)) == 0 || errno == EINTR ? 0 : errno;
}

// Devices such as /dev/full cannot be cut; nothing more can be done there.
void TruncateNative(std::intptr_t native, std::uint64_t size) {
  if (::ftruncate(static_cast<int>(native), static_cast<off_t>(size)) != 0) {
    return;
  }
}

#endif

}  // namespace

AcquisitionFile::AcquisitionFile(const std::string& path) : native_(CreateNative(path)) {}

AcquisitionFile::~AcquisitionFile() {
  if (IsOpen() && failure_ == 0 && !pending_.empty()) {
    try {
      Flush();
    } catch (...) {
      // Nobody is left to tell; the file keeps its whole lines.
    }
  }
  CloseQuietly();
}

bool AcquisitionFile::IsOpen() const noexcept { return native_ != kClosed; }

void AcquisitionFile::CloseQuietly() noexcept {
  if (IsOpen()) {
    const std::intptr_t native = native_;
    native_ = kClosed;
    CloseNative(native);
  }
  pending_.clear();
}

void AcquisitionFile::WriteOut(const char* data, std::size_t size) {
  std::size_t done = 0;
  const int error = WriteNative(native_, data, size, done);
  written_ += done;
  while (!line_ends_.empty() && line_ends_.front() <= written_) {
    whole_lines_end_ = line_ends_.front();
    line_ends_.pop_front();
  }
  if (error != 0) {
    failure_ = error;
    CutToWholeLines();
    RaiseInOutError(error, false);
  }
}

void AcquisitionFile::CutToWholeLines() noexcept {
  // A write may have put part of its bytes in the file before it failed:
  // the file keeps its whole lines and nothing after them.
  TruncateNative(native_, whole_lines_end_);
}

void AcquisitionFile::WriteLine(std::string_view line) {
  if (failure_ != 0) {
    // The file takes nothing after a failed write.
    RaiseInOutError(failure_, false);
  }
  pending_.append(line);
  pending_.append("\r\n");
  line_ends_.push_back(written_ + pending_.size());
  if (pending_.size() >= kBlockSize) {
    const std::size_t whole = pending_.size() - pending_.size() % kBlockSize;
    WriteOut(pending_.data(), whole);
    pending_.erase(0, whole);
  }
}

void AcquisitionFile::Flush() {
  if (!pending_.empty()) {
    WriteOut(pending_.data(), pending_.size());
    pending_.clear();
  }
}

void AcquisitionFile::Close() {
  if (!IsOpen()) {
    return;
  }
  if (failure_ != 0) {
    // That failure was reported when it happened; what is pending is dropped.
    CloseQuietly();
    return;
  }
  try {
    Flush();
  } catch (...) {
    CloseQuietly();
    throw;
  }
  const std::intptr_t native = native_;
  native_ = kClosed;
  const int error = CloseNative(native);
  if (error != 0) {
    RaiseInOutError(error, false);
  }
}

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

std::string SampleValue(const std::string& text, double scale, char decimal_separator) {
  return NumberText(ExtendedProduct(TextToInt(text), scale), decimal_separator);
}

// The time of sample n, (n - H-zero) times the horizontal scale; the
// difference is taken in 64 bits.
std::string TimeValue(const DataLineInputs& inputs, int n) {
  return NumberText(ExtendedProduct(static_cast<std::int64_t>(n) - inputs.first_h_zero,
                                    inputs.first_horizontal_scale),
                    inputs.decimal_separator);
}

}  // namespace

std::string DataLine(const DataLineInputs& inputs, int n, bool raw) {
  const SampleStore& store = *inputs.store;
  const std::string& separator = inputs.separator;
  if (!inputs.second_channel) {
    const std::string& sample = store.Sample(inputs.first_digit, n);
    if (raw) {
      return sample;
    }
    std::string line = TimeValue(inputs, n);
    line += separator;
    line += SampleValue(sample, inputs.first_vertical_scale, inputs.decimal_separator);
    return line;
  }

  const std::string& bank0 = store.Sample(0, n);
  const std::string& bank1 = store.Sample(1, n);
  if (raw) {
    std::string line = bank0;
    line += separator;
    line += bank1;
    return line;
  }
  const bool second_is_bank1 = inputs.second_digit == 1;
  const double scale0 = second_is_bank1 ? inputs.first_vertical_scale : inputs.second_vertical_scale;
  const double scale1 = second_is_bank1 ? inputs.second_vertical_scale : inputs.first_vertical_scale;
  std::string line = TimeValue(inputs, n);
  line += separator;
  line += SampleValue(bank0, scale0, inputs.decimal_separator);
  line += separator;
  line += SampleValue(bank1, scale1, inputs.decimal_separator);
  return line;
}

void WriteDataLines(AcquisitionFile& file, const DataLineInputs& inputs,
                    const std::function<bool()>& raw_flag) {
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    file.WriteLine(DataLine(inputs, n, raw_flag()));
  }
}

}  // namespace acq
