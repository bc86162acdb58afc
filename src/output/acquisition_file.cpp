// SPDX-License-Identifier: MIT
#include "output/acquisition_file.hpp"

#include <cerrno>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/long_path.hpp"
#include "output/io_error.hpp"

namespace acq {

namespace {

constexpr std::intptr_t kClosed = -1;

#if defined(_WIN32)

HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// Opens the file, creating it when it is not there, without changing what
// it holds. Others may read the file while it is open here, not write it: a
// second writer is refused before it has cut anything. `empty_later` tells a
// file on disk, which the first write empties.
std::intptr_t OpenNative(const std::filesystem::path& path, bool& empty_later) {
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RaiseInOutError(static_cast<int>(GetLastError()), true);
  }
  empty_later = GetFileType(handle) == FILE_TYPE_DISK;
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

// Cuts the file at `size`, leaving the write position there; 0 or the
// system's error code.
int TruncateNative(std::intptr_t native, std::uint64_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(AsHandle(native), position, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(AsHandle(native))) {
    return static_cast<int>(GetLastError());
  }
  return 0;
}

#else

[[noreturn]] void CloseAndRaise(int fd, int error) {
  ::close(fd);
  RaiseInOutError(error, true);
}

// As on Windows, where the file is shared for reading only, nobody else may
// write a regular file while it is open here: an exclusive lock on the whole
// file, held as long as this open file is, so that a second writer is
// refused before it has cut anything. A file system that has no such locks
// writes without them. Devices and pipes are not locked. True for a regular
// file, which the first write empties.
bool LockRegularFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    CloseAndRaise(fd, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return false;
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
  return true;
}

// Opens the file, creating it when it is not there, without changing what
// it holds.
std::intptr_t OpenNative(const std::filesystem::path& path, bool& empty_later) {
  // Not blocking: an open that would wait (a FIFO without a reader) fails
  // at once. The writes then block as usual.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    RaiseInOutError(errno, true);
  }
  empty_later = LockRegularFile(fd);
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

// Cuts the file at `size`; 0 or errno. Nothing has been written yet when a
// file is emptied, so the write position is already at its start.
int TruncateNative(std::intptr_t native, std::uint64_t size) {
  return ::ftruncate(static_cast<int>(native), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

#endif

}  // namespace

AcquisitionFile::AcquisitionFile(const std::filesystem::path& path) {
  native_ = OpenNative(path, empty_at_first_write_);
  pending_.reserve(kBatchSize + kBlockSize);
}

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
  if (empty_at_first_write_) {
    empty_at_first_write_ = false;
    if (const int error = TruncateNative(native_, 0); error != 0) {
      failure_ = error;
      RaiseInOutError(error, false);
    }
  }
  std::size_t done = 0;
  const int error = WriteNative(native_, data, size, done);
  written_ += done;
  auto reached = line_ends_.begin();
  while (reached != line_ends_.end() && *reached <= written_) {
    whole_lines_end_ = *reached++;
  }
  line_ends_.erase(line_ends_.begin(), reached);
  if (error != 0) {
    failure_ = error;
    CutToWholeLines();
    RaiseInOutError(error, false);
  }
}

void AcquisitionFile::CutToWholeLines() noexcept {
  // A write may have put part of its bytes in the file before it failed:
  // the file keeps its whole lines and nothing after them. Devices such as
  // /dev/full cannot be cut; nothing more can be done there.
  TruncateNative(native_, whole_lines_end_);
}

void AcquisitionFile::ThrowIfFailed() const {
  if (failure_ != 0) {
    // The file takes nothing after a failed write.
    RaiseInOutError(failure_, false);
  }
}

void AcquisitionFile::EndLine() {
  pending_.append("\r\n", 2);
  line_ends_.push_back(written_ + pending_.size());
  if (pending_.size() >= kBatchSize) {
    WriteWholeBlocks();
  }
}

void AcquisitionFile::WriteLine(std::string_view line) {
  ThrowIfFailed();
  pending_.append(line);
  EndLine();
}

void AcquisitionFile::WriteWholeBlocks() {
  ThrowIfFailed();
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

}  // namespace acq
